/*
 * Composes the Slovenian box texts for the end of a read and of a check. Small helpers each phrase
 * one part (missing reports, failed steps, advice, a field's value), and the two public functions
 * join them in the order they are to be heard. Parts that follow another sentence start with their
 * own space and are empty when there is nothing to say, so they can be appended without a test.
 * Nothing is kept between calls.
 */
#include "ui/transfer_outcome_text.h"

#include <algorithm>

#include <QStringList>

#include "core/config_fields.h"
#include "core/transfer_steps.h"
#include "ui/text_bytes.h"

namespace {

// A long list stays readable, in a box and read aloud: this many fields, then how many more.
constexpr int kListedFields = 10;

// "polje" with a count, as Slovenian bends it: 1 polje, 2 polji, 3 polja, 5 polj (21 polj).
QString fields(qsizetype count)
{
    // The last two digits choose the form: 101 gives "101 polje", while 11 and 21 both fall to
    // "polj".
    switch (count % 100) {
    case 1: return QStringLiteral("%1 polje").arg(count);
    case 2: return QStringLiteral("%1 polji").arg(count);
    case 3:
    case 4: return QStringLiteral("%1 polja").arg(count);
    default: return QStringLiteral("%1 polj").arg(count);
    }
}

// As orvallo-cli lists them: "za pot 3", "za poti 3 in 5", "za poti 1, 2, 3, 4, 5, 6, 7, 8 in za
// parametre", "za parametre".
QString missingText(const MissingReports& missing)
{
    QStringList parts;
    for (int index : missing.slotIndexes) parts << QString::number(index + 1);
    // The size must count slots alone here, so this comes before the parameters are added. Slot
    // indexes 2 and 4 with the parameters give "za poti 3, 5 in za parametre".
    if (!parts.isEmpty()) parts.front().prepend(parts.size() == 1 ? QStringLiteral("za pot ") : QStringLiteral("za poti "));
    if (missing.parameters) parts << QStringLiteral("za parametre");
    // takeLast needs an entry, so something must be missing; both callers test none() first.
    const QString last = parts.takeLast();
    const QString listed = parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" in ") + last;
    return QStringLiteral("Sledilnik ni poslal poročila %1.").arg(listed);
}

// What to look at when a read or a check got nothing through: the line itself when sending
// failed, else the tracker and the port chosen for it.
QString advice(const MissingReports& missing, int failedSteps)
{
    if (failedSteps > 0)
        return QStringLiteral(" Povezava s sledilnikom ni delovala: preverite kabel in vmesnik ter v seznamu Vrata "
                              "znova izberite vrata sledilnika.");
    // With no failed step, this advice needs every slot and the parameters to be missing; a
    // partial answer gets none.
    if (missing.parameters && missing.slotIndexes.size() == static_cast<std::size_t>(kSlotCount))
        return QStringLiteral(" Preverite, ali je sledilnik vklopljen in priključen in ali so v seznamu Vrata izbrana "
                              "njegova vrata.");
    return {};
}

QString failedStepsText(int failedSteps)
{
    if (failedSteps == 0) return {};
    return QStringLiteral(" Neuspelih korakov: %1 od %2.").arg(failedSteps).arg(kTransferSteps);
}

// An empty value would leave a gap after "v oknu" or "v sledilniku", unseen and unheard, so it is
// put into words.
QString shown(const std::string& value)
{
    return value.empty() ? QStringLiteral("(prazno)") : fromBytes(value);
}

// Counts the fields really compared: all of them, less the unwritable ones, less those of each
// missing report. Line indexes below kBeaconIntervalField run in blocks of kSlotFields per slot;
// the rest belong to the parameters. An unwritable field whose report is missing is added back
// first, because it is subtracted again with its whole report: one such field in a missing slot
// counts -1, +1, then -kSlotFields.
int comparedFields(const PartialComparison& comparison)
{
    int compared = kConfigFieldCount - static_cast<int>(comparison.unwritable.size());
    for (const UnwritableField& field : comparison.unwritable) {
        const bool slotMissing = field.lineIndex < kBeaconIntervalField &&
                                 std::find(comparison.missing.slotIndexes.begin(), comparison.missing.slotIndexes.end(),
                                           field.lineIndex / kSlotFields) != comparison.missing.slotIndexes.end();
        if (slotMissing || (field.lineIndex >= kBeaconIntervalField && comparison.missing.parameters)) ++compared;
    }
    compared -= static_cast<int>(comparison.missing.slotIndexes.size()) * kSlotFields;
    if (comparison.missing.parameters) compared -= kConfigFieldCount - kBeaconIntervalField;
    return compared;
}

}  // namespace

// An empty result means no box, even if steps failed; TForm1::endRead then announces the end
// instead.
QString readOutcomeText(const MissingReports& missing, int failedSteps, const QString& firmwareVersion)
{
    if (missing.none()) return {};
    QString text = missingText(missing) + QStringLiteral(" Ta polja v oknu so ostala nespremenjena.") +
                   failedStepsText(failedSteps);
    // The version is whatever three characters the tracker sent; a blank one says nothing.
    const QString version = firmwareVersion.trimmed();
    if (!version.isEmpty()) text += QStringLiteral(" Različica %1.").arg(version);
    return text + advice(missing, failedSteps);
}

QString checkOutcomeText(const PartialComparison& comparison, int failedSteps,
                         const std::function<QString(int lineIndex)>& name)
{
    QStringList lines;
    if (!comparison.missing.none())
        lines << missingText(comparison.missing) + QStringLiteral(" Teh polj ni bilo mogoče primerjati.") +
                     failedStepsText(failedSteps) + advice(comparison.missing, failedSteps);
    const auto& differences = comparison.differences;
    // Decides what may be claimed when nothing differs: a match of all fields, of the compared
    // ones only, or, at 0, no match at all.
    const int compared = comparedFields(comparison);
    if (!differences.empty()) {
        lines << QStringLiteral("Sledilnik hrani drugače kot okno %1 od %2 polj:")
                     .arg(differences.size())
                     .arg(kConfigFieldCount);
        // Twelve differences give ten lines and then "in še 2 polji."
        for (std::size_t i = 0; i < differences.size() && i < kListedFields; ++i) {
            const FieldDifference& difference = differences[i];
            QString line = name(difference.lineIndex) + QStringLiteral(": v oknu ") + shown(difference.fileValue);
            if (difference.sentValue) line += QStringLiteral(" (zapisano bi bilo %1)").arg(shown(*difference.sentValue));
            lines << line + QStringLiteral(", v sledilniku ") + shown(difference.trackerValue);
        }
        if (differences.size() > kListedFields)
            lines << QStringLiteral("in še %1.").arg(fields(static_cast<qsizetype>(differences.size() - kListedFields)));
    } else if (compared == kConfigFieldCount) {
        lines << QStringLiteral("Vseh %1 polj v sledilniku se ujema z oknom.").arg(kConfigFieldCount);
    } else if (compared > 0) {
        lines << QStringLiteral("Primerjana polja (%1 od %2) se v sledilniku ujemajo z oknom.")
                     .arg(compared)
                     .arg(kConfigFieldCount);
    }
    // These are listed without a limit, unlike the differences. The two-argument arg fills both
    // places in one pass, so a "%2" inside a name would not be replaced.
    for (const UnwritableField& field : comparison.unwritable)
        lines << QStringLiteral("%1: Pisi tega polja ne more poslati, zato ni primerjano (%2).")
                     .arg(name(field.lineIndex), fromBytes(field.message));
    return lines.join(u'\n');
}
