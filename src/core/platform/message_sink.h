#pragma once
// The console port: where recoverable problems and informational messages go.

#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Appends one message; texts use a single CR as line break.
    virtual void WriteMessage(std::string_view text) = 0;

    // Informational messages are written only while this is set; the writer tests it.
    bool ShowNonErrorMessages = false;
};

// Keeps every message, for tests and for callers that show them later.
class RecordingSink : public MessageSink {
public:
    void WriteMessage(std::string_view text) override { Messages.emplace_back(text); }
    // All messages joined with "\n", for easy matching.
    std::string Joined() const;
    std::vector<std::string> Messages;
};

// Drops every message.
class NullSink : public MessageSink {
public:
    void WriteMessage(std::string_view) override {}
};

}  // namespace quarnel
