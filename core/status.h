#pragma once

#include <string>
#include <utility>

namespace pv {

// The outcome of an operation that touches the file system. The core never
// throws across its interface and never shows anything; a caller that gets a
// failure turns `reason` into a message for the user.
struct Status {
    std::string reason;  // empty on success; otherwise a sentence naming the file and the cause

    bool ok() const { return reason.empty(); }
    explicit operator bool() const { return ok(); }

    static Status success() { return {}; }
    static Status failure(std::string why) { return Status{std::move(why)}; }
};

}  // namespace pv
