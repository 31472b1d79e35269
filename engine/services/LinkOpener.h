#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens web links for the game, but only the few it was built to open: a link must equal
// one on the allow-list exactly and use https. Anything else is refused with an error line
// naming it. The opening itself is injected (the window build hands the system browser in;
// headless runs only log), and no link is ever handed to a shell.
class LinkOpener {
  public:
    // True when the link was handed over.
    using OpenFunction = std::function<bool(const std::string& url)>;

    // Allow-list entries that are not https are refused at once, each with an error line.
    explicit LinkOpener(std::vector<std::string> allowed, OpenFunction opener = LogOnlyOpener());

    // True when the link was allowed and the opener took it.
    bool Open(std::string_view url) const;
    bool IsAllowed(std::string_view url) const;
    const std::vector<std::string>& allowed() const { return allowed_; }

    // Writes "open link: <url>" as an information line and succeeds.
    static OpenFunction LogOnlyOpener();

  private:
    std::vector<std::string> allowed_;
    OpenFunction opener_;
};

}  // namespace engine
