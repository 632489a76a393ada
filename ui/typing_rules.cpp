#include "ui/typing_rules.h"

#include <algorithm>
#include <limits>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

void allowAnyLength(QLineEdit* edit)
{
    edit->setMaxLength(std::numeric_limits<int>::max());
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
