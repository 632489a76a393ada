#include "ui/typing_rules.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "ui/config_controls.h"

void allowAnyLength(QLineEdit* edit)
{
    edit->setMaxLength(std::numeric_limits<int>::max());
}

void applyTypingRules(const ConfigControls& config)
{
    struct Kind {
        std::vector<QLineEdit*> edits;
        int limit;  // 0: any length
        bool upperCase;
    };
    Kind paths{{}, 0, true};                // call signs go out in capitals; a path has no set length
    Kind frequencies{{}, static_cast<int>(kFrequencySize), false};  // the tracker keeps six characters
    for (const SlotControls& slot : config.slots) {
        paths.edits.push_back(slot.path);
        frequencies.edits.push_back(slot.frequency);
    }
    const Kind kinds[] = {
        paths,
        frequencies,
        // Numbers of any length: a write says what it makes of one it cannot send.
        {{config.beaconInterval, config.txDelay}, 0, false},
        // Switch position 00 takes one character a field, as the window always has.
        {{config.symbols[0].table, config.symbols[0].symbol}, 1, false},
        // The other positions take any length; the tracker gets the first character.
        {{config.symbols[1].table, config.symbols[1].symbol, config.symbols[2].table, config.symbols[2].symbol,
          config.symbols[3].table, config.symbols[3].symbol},
         0, false},
    };
    for (const Kind& kind : kinds)
        for (QLineEdit* edit : kind.edits) new TypingRules(edit, kind.limit, kind.upperCase);
}

TypingRules::TypingRules(QLineEdit* edit, int limit, bool upperCase)
    : QObject(edit), edit_(edit), limit_(limit), upperCase_(upperCase), before_(edit->text())
{
    allowAnyLength(edit);
    edit->installEventFilter(this);
    // textEdited comes only from the user (typing, pasting, input methods, undo), and before
    // textChanged, so before_ still holds the text the change started from.
    connect(edit, &QLineEdit::textEdited, this, &TypingRules::repairEdit);
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
}

QString TypingRules::admit(const QString& inserted, qsizetype keptLength) const
{
    QString admitted;
    for (const QChar c : inserted) {
        if (c.unicode() > 0xFF) continue;
        QChar shown = c;
        if (upperCase_) {
            const QString upper = QString(c).toUpper();
            // Only a capital that is itself Latin-1 ("ÿ" has none there).
            if (upper.size() == 1 && upper[0].unicode() <= 0xFF) shown = upper[0];
        }
        admitted += shown;
    }
    if (limit_ > 0) admitted.truncate(std::max<qsizetype>(0, limit_ - keptLength));
    return admitted;
}

bool TypingRules::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_ || event->type() != QEvent::KeyPress || repairing_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.isEmpty() || !text[0].isPrint() || edit_->isReadOnly()) return false;

    const qsizetype kept = edit_->text().size() - edit_->selectedText().size();
    const QString admitted = admit(text, kept);
    if (admitted.isEmpty()) return true;  // refused: over the limit or outside Latin-1
    if (admitted == text) return false;
    // Typed with the capital instead, so undo and the cursor behave as for any key.
    QKeyEvent capital(key->type(), key->key(), key->modifiers(), admitted, key->isAutoRepeat(), static_cast<quint16>(key->count()));
    repairing_ = true;
    QCoreApplication::sendEvent(edit_, &capital);
    repairing_ = false;
    return true;
}

// Pasted or composed text arrives without a key: find what was inserted and admit only that.
void TypingRules::repairEdit(const QString& edited)
{
    if (repairing_) return;
    const QString& old = before_;
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(old.size(), edited.size());
    while (prefix < shorter && old[prefix] == edited[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && old[old.size() - 1 - suffix] == edited[edited.size() - 1 - suffix]) ++suffix;

    const QString inserted = edited.mid(prefix, edited.size() - prefix - suffix);
    const QString admitted = admit(inserted, edited.size() - inserted.size());
    if (admitted == inserted) return;

    repairing_ = true;
    edit_->setSelection(static_cast<int>(prefix), static_cast<int>(inserted.size()));
    edit_->insert(admitted);
    repairing_ = false;
}
