#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// What a user may type into an edit: at most `limit` characters (0: no limit), letters turned to
// capitals, nothing outside Latin-1 (nothing would carry it to the tracker or a file). The rules
// bind only typing, pasting and input methods; a text the program sets is shown whole and
// unchanged, whatever its length or case.
class TypingRules : public QObject {
    Q_OBJECT

public:
    TypingRules(QLineEdit* edit, int limit, bool upperCase);

    // The characters that may go in when `inserted` replaces part of a text that keeps
    // `keptLength` characters.
    QString admit(const QString& inserted, qsizetype keptLength) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void repairEdit(const QString& edited);

    QLineEdit* edit_;
    int limit_;
    bool upperCase_;
    QString before_;       // the text before the user's latest change
    bool repairing_ = false;
};

// Every edit shows texts of any length: QLineEdit would otherwise cut them at 32767 characters.
void allowAnyLength(QLineEdit* edit);

struct ConfigControls;

// Puts the typing rules of each kind of field on the configuration's edits.
void applyTypingRules(const ConfigControls& config);
