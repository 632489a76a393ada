#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder of the test's own for the files it writes; it goes with the test. A fixture derives
// from it and checks folder.isValid() in its SetUp.
class TemporaryFolder {
public:
    QString pathOf(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};
