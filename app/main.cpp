#include <csignal>

#include "app/App.h"
#include "app/WrittenFile.h"

int main(int argc, char** argv) {
    // A trace or replay sent to a pipe whose reader went away is a failed write to report,
    // not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    app::Options options;
    if (auto code = app::ParseOptions(argc, argv, options))
        return *code;
    const int code = app::Run(options);
    return code == 0 && app::AnyWriteFailed() ? 2 : code;
}
