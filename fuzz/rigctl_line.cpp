// SPDX-License-Identifier: GPL-3.0-or-later
// The rigctld command parser on any client input, split into lines as the server splits it:
//   - a line names a command or is refused, never anything between: a request's arguments are
//     non-empty words without blanks, no more than the command takes;
//   - every answer built for a request, in whichever response form, is one or more whole lines
//     ending in RPRT or in values, and names the command it answers in the extended forms;
//   - the frequency and mode words clients send map only to modes the receiver has.

#include "fuzz/FuzzInput.h"

#include "server/RigctlCommand.h"
#include "server/RigctlText.h"

namespace {

void checkLine(QByteArrayView line)
{
    const Rigctl::ParseResult result = Rigctl::parse(line);
    if (!result.request)
        return;
    const Rigctl::Request& request = *result.request;
    FUZZ_CHECK(!request.name.isEmpty(), "a request names its command");
    FUZZ_CHECK(request.arguments.size() <= 2, "no command takes more than two arguments");
    for (const QByteArray& argument : request.arguments) {
        FUZZ_CHECK(!argument.isEmpty(), "no empty argument");
        FUZZ_CHECK(!argument.contains(' ') && !argument.contains('\t') && !argument.contains('\n')
                       && !argument.contains('\r'),
                   "arguments are single words");
    }
    FUZZ_CHECK(request.separator == 0 || request.separator == '\n' || request.separator == ';'
                   || request.separator == '|',
               "a known response form");

    const QByteArray failed = Rigctl::status(request, Rigctl::InvalidParameter);
    FUZZ_CHECK(failed.endsWith("RPRT -1\n"), "an error ends in its RPRT line");
    const QByteArray values = Rigctl::answer(request, {{"Value", "1"}});
    FUZZ_CHECK(values.endsWith('\n'), "an answer is whole lines");
    if (request.separator)
        FUZZ_CHECK(values.startsWith(request.name + ':') && values.endsWith("RPRT 0\n"),
                   "an extended answer echoes the command and ends in RPRT 0");

    for (const QByteArray& argument : request.arguments) {
        if (const auto mode = Rigctl::modeFromName(argument))
            FUZZ_CHECK(*mode != rmPowerOff, "no client word switches the receiver off");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Lines are views into the input, as the server hands its buffered lines to the parser.
    const QByteArrayView input(data, qsizetype(size));
    qsizetype start = 0;
    while (start <= input.size()) {
        qsizetype end = input.indexOf('\n', start);
        if (end < 0)
            end = input.size();
        checkLine(input.sliced(start, end - start));
        start = end + 1;
    }
    return 0;
}
