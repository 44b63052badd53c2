#include "app/headless/RunLoop.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/EndRequests.h"
#include "platform/ResumeRequests.h"

namespace quillon {

namespace {

// How often the run is looked at: on a terminal often enough for the status line to follow the
// bench; otherwise only for a halt to be ended and the program's end, each wake-up costing
// next to the cycle tick's own.
constexpr int kStatusLineCheckMs = 250;
constexpr int kQuietCheckMs = 1000;

}  // namespace

int RunToEnd(QCoreApplication& App, TRunDriver& Driver, bool StatusLine) {
    TEndRequests EndRequests;
    TResumeRequests ResumeRequests;
    auto TakeEndRequests = [&] {
        while (const std::optional<TEndRequest> Request = EndRequests.Take()) {
            if (Request->Interrupts) {
                Driver.InterruptRequested(Request->Reason);
            } else {
                Driver.EndRequested(Request->Reason);
            }
        }
        if (const std::optional<TExitCode> Code = Driver.Check()) {
            App.exit(*Code);
        }
    };
    // Watched where the system hands requests through a descriptor; polled below otherwise (a
    // Windows console's Ctrl-C).
    std::optional<QSocketNotifier> EndWatch;
    if (EndRequests.Descriptor() >= 0) {
        EndWatch.emplace(EndRequests.Descriptor(), QSocketNotifier::Read);
        QObject::connect(&*EndWatch, &QSocketNotifier::activated, TakeEndRequests);
    }
    std::optional<QSocketNotifier> ResumeWatch;
    if (ResumeRequests.Descriptor() >= 0) {
        ResumeWatch.emplace(ResumeRequests.Descriptor(), QSocketNotifier::Read);
        QObject::connect(&*ResumeWatch, &QSocketNotifier::activated, [&] {
            if (ResumeRequests.Take()) {
                Driver.ResumeRequested();
            }
        });
    }
    QTimer Check;
    QObject::connect(&Check, &QTimer::timeout, [&] {
        if (!EndWatch) {
            TakeEndRequests();
        }
        if (const std::optional<TExitCode> Code = Driver.Check()) {
            App.exit(*Code);
        }
    });
    Check.start(StatusLine ? kStatusLineCheckMs : kQuietCheckMs);
    return App.exec();
}

}  // namespace quillon
