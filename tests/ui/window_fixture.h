#pragma once

#include <functional>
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

#include "core/transfer_steps.h"
#include "link/tcom_port.h"
#include "link/transfer_session.h"
#include "ui/error_reporter.h"
#include "ui/tform1.h"
#include "ui/window_controls.h"
#include "ui_main_window.h"

// Texts in a failure as they read.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << "\n\"" << text.toStdString() << "\"\n";
}

// A window with no serial ports listed, no port open (its start port names no device; a test
// opens a line of its own) and every error box recorded instead of shown, unless a test asks
// for real boxes.
class WindowTest : public ::testing::Test {
protected:
    // A name that designates no device, so the window's silent start-up open fails.
    static constexpr const char* kNoPort = "/dev/orvallo-test-no-such-port";

    void SetUp() override
    {
        form = std::make_unique<TForm1>(
            kNoPort, [this] { return ports; },
            [this](const QString& caption, const QString& text) {
                if (presenter) return presenter(caption, text);
                errorCaptions.push_back(caption.toStdString());
                errors.push_back(text.toLatin1().toStdString());
                boxTexts.push_back(text);
            });
    }

    void TearDown() override { form.reset(); }

    Ui::TForm1& ui() { return *form->ui; }
    // The configuration as the window's controls hold it.
    ConfigControls config() const { return windowConfigControls(*form->ui); }
    // The window's transfer session, its serial port and its timers, found as a tool finds them.
    TransferSession& session() { return *form->findChild<TransferSession*>(); }
    TComPort& port() { return *form->findChild<TComPort*>(); }
    QTimer* timer1() { return form->findChild<QTimer*>(QStringLiteral("Timer1")); }  // the read's
    QTimer* timer2() { return form->findChild<QTimer*>(QStringLiteral("Timer2")); }  // the write's

    // Boxes are shown once the failing handler has returned; this shows those still queued.
    static void showQueuedBoxes() { QCoreApplication::sendPostedEvents(); }

    // Runs a handler as the window's signals run it, then shows the boxes it queued.
    void guarded(const std::function<void()>& handler)
    {
        form->errorReporter().run(handler);
        showQueuedBoxes();
    }

    QList<PortEntry> ports;
    std::unique_ptr<TForm1> form;
    std::vector<std::string> errors;
    std::vector<std::string> errorCaptions;
    std::vector<QString> boxTexts;  // the same texts whole, in the window's own letters
    // Set to present boxes another way: ErrorReporter::showErrorBox for the real box.
    ErrorReporter::Presenter presenter;
};
