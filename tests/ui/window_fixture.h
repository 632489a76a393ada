#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "link/tcom_port.h"
#include "ui/error_reporter.h"
#include "ui/tform1.h"
#include "ui_main_window.h"

// A window with no serial ports listed, no port open (unless a test opens one) and every error
// box recorded instead of shown.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ErrorReporter::instance().setPresenter([this](const QString& caption, const QString& text) {
            errorCaptions.push_back(caption.toStdString());
            errors.push_back(text.toLatin1().toStdString());
        });
        form = std::make_unique<TForm1>([this] { return ports; });
        // This machine's first serial port may have opened as "COM1"; tests choose their own line.
        form->ComPort1->closePort();
        // The timers are driven by hand; pacing is the benchmark's business.
        form->Timer1->stop();
        form->Timer2->stop();
    }

    void TearDown() override
    {
        form.reset();
        ErrorReporter::instance().setPresenter(nullptr);
    }

    Ui::TForm1& ui() { return *form->ui; }

    QList<PortEntry> ports;
    std::unique_ptr<TForm1> form;
    std::vector<std::string> errors;
    std::vector<std::string> errorCaptions;
};
