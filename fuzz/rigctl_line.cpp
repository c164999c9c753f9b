// SPDX-License-Identifier: GPL-3.0-or-later
// The rigctld command reader and a client's whole conversation on any client input, split into
// lines as the server splits it:
//   - the reader always moves on, and a command's arguments are words of its line (the rest of
//     the line for the commands that take it), no more than the command reads;
//   - every line is served to its end, every command answered with whole lines; what reports
//     an outcome ends in an RPRT line with one of Hamlib's error numbers;
//   - an extended answer echoes the command's name and ends in RPRT;
//   - the mode words clients send map only to modes the receiver has.

#include "fuzz/FuzzInput.h"

#include "server/RadioBackend.h"
#include "server/RigctlCommand.h"
#include "server/RigctlConversation.h"
#include "server/RigctlText.h"

#include <cstring>

namespace {

// A radio that knows its frequency, mode and channel; the outcome of a command that waits for
// it is what the input says next.
class FuzzRadio : public RadioBackend
{
public:
    std::optional<qint64> frequency() const override { return 145'000'000; }
    std::optional<TReceiverMode> mode() const override { return rmFMN; }
    void tune(qint64, Done done) override { done(Result::Ok); }
    Result setMode(TReceiverMode) override { return Result::Ok; }
    std::optional<int> selectedChannel() const override { return 5; }
    bool memoryMode() const override { return false; }
    void setMemoryMode(bool, Done done) override { done(Result::Ok); }
    void selectChannel(int, Done done) override { done(Result::Ok); }
    void operateChannel(ChannelOperation, Done done) override { done(Result::Ok); }
};

bool isBlank(char c)
{
    return std::strchr(" \t\n\v\f\r", c) != nullptr && c != '\0';
}

// Both answer forms of a request: the extended one echoes the command and ends in RPRT.
void checkForms(const Rigctl::Request& request)
{
    static QByteArray out;
    out.resize(0);
    Rigctl::appendStatus(out, request, Rigctl::InvalidParameter);
    FUZZ_CHECK(out.endsWith("RPRT -1\n"), "an error ends in its RPRT line");
    out.resize(0);
    Rigctl::appendValues(out, request, {{"Value", "1"}});
    FUZZ_CHECK(out.endsWith('\n'), "an answer is whole lines");
    if (request.form.extended) {
        const QByteArrayView name(request.info->name);
        FUZZ_CHECK(out.startsWith(name) && out.size() > name.size() && out[name.size()] == ':'
                       && out.endsWith("RPRT 0\n"),
                   "an extended answer echoes the command and ends in RPRT 0");
    }
}

// What the conversation's reader made of its last step.
void checkStep(const Rigctl::Step& step, QByteArrayView line)
{
    if (step.kind == Rigctl::Step::End || step.kind == Rigctl::Step::Unknown)
        return;
    const Rigctl::Request& request = step.request;
    FUZZ_CHECK(request.info && request.argumentCount <= request.info->arguments,
               "no more arguments than the command reads");
    for (int i = 0; i < request.argumentCount; ++i) {
        const QByteArrayView argument = request.arguments[size_t(i)];
        FUZZ_CHECK(!argument.isEmpty(), "no empty argument");
        FUZZ_CHECK(argument.data() >= line.data() && argument.data() + argument.size() <= line.data() + line.size(),
                   "arguments are parts of the line");
        if (!request.info->restOfLine) {
            for (char c : argument)
                FUZZ_CHECK(!isBlank(c), "arguments are single words");
        }
        if (const auto mode = Rigctl::modeFromName(argument))
            FUZZ_CHECK(*mode != rmPowerOff, "no client word switches the receiver off");
    }
    if (step.kind == Rigctl::Step::Command)
        FUZZ_CHECK(request.argumentCount >= request.info->required || request.arguments[0].startsWith('?'),
                   "a command has the arguments it needs, unless asked what it takes");
    checkForms(request);
}

// An answer's outcome is on its last line; no RPRT comes before it.
void checkAnswer(QByteArrayView answer)
{
    if (answer.isEmpty())
        return;
    FUZZ_CHECK(answer.endsWith('\n'), "answers are whole lines");
    const qsizetype lastLine = answer.lastIndexOf('\n', answer.size() - 2) + 1;
    const QByteArrayView last = answer.sliced(lastLine);
    if (!last.startsWith("RPRT "))
        return;
    const QByteArrayView code = last.sliced(5, last.size() - 6);
    static constexpr const char* Codes[] = {"0", "-1", "-5", "-6", "-9", "-11"};
    bool known = false;
    for (const char* expected : Codes)
        known = known || code == QByteArrayView(expected);
    FUZZ_CHECK(known, "an RPRT line carries one of Hamlib's error numbers");
}

void converse(RigctlConversation& conversation, QByteArrayView line, QByteArray& out, FuzzInput& outcomes)
{
    conversation.startLine(line);
    for (qsizetype steps = 0;; ++steps) {
        FUZZ_CHECK(steps <= line.size() + 1, "the reader moves on at every step, and a line is served to its end");
        out.resize(0);
        const auto outcome = conversation.next(out);
        checkStep(conversation.lastStep(), line);
        if (outcome == RigctlConversation::Outcome::Waiting) {
            FUZZ_CHECK(out.isEmpty(), "a command that waits for the radio is answered once the radio has spoken");
            conversation.radioAnswered(RadioBackend::Result(outcomes.byte() % 5), out);
            FUZZ_CHECK(out.contains("RPRT "), "a command that waits for the radio reports its outcome");
        }
        checkAnswer(out);
        if (outcome == RigctlConversation::Outcome::LineDone || outcome == RigctlConversation::Outcome::Quit)
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzRadio radio;
    // Reused, as the server reuses its answer buffer: a line costs no allocation of its own.
    static QByteArray out;
    RigctlConversation conversation(&radio);
    // Lines are views into the input, as the server hands its lines to the conversation; the
    // input's last bytes also decide the outcome of each tuning.
    const QByteArrayView input(data, qsizetype(size));
    FuzzInput outcomes(data, size);
    qsizetype start = 0;
    while (start <= input.size()) {
        qsizetype end = input.indexOf('\n', start);
        if (end < 0)
            end = input.size();
        const QByteArrayView line = input.sliced(start, end - start);
        converse(conversation, line, out, outcomes);
        start = end + 1;
    }
    return 0;
}
