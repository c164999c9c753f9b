// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RigctlCommand.h"

#include <array>

namespace Rigctl {

namespace {

struct CommandInfo
{
    char shortName; // 0: only the long form exists
    const char* longName;
    Command command;
    int minArguments;
    int maxArguments;
};

// The commands this receiver answers, with Hamlib's short letters and long names. The passband
// of set_mode may be left out.
constexpr std::array Commands{
    CommandInfo{'f', "get_freq", Command::GetFreq, 0, 0},
    CommandInfo{'F', "set_freq", Command::SetFreq, 1, 1},
    CommandInfo{'m', "get_mode", Command::GetMode, 0, 0},
    CommandInfo{'M', "set_mode", Command::SetMode, 1, 2},
    CommandInfo{'v', "get_vfo", Command::GetVfo, 0, 0},
    CommandInfo{'V', "set_vfo", Command::SetVfo, 1, 1},
    CommandInfo{'t', "get_ptt", Command::GetPtt, 0, 0},
    CommandInfo{'T', "set_ptt", Command::SetPtt, 1, 1},
    CommandInfo{'s', "get_split_vfo", Command::GetSplitVfo, 0, 0},
    CommandInfo{'S', "set_split_vfo", Command::SetSplitVfo, 2, 2},
    CommandInfo{'q', "quit", Command::Quit, 0, 0},
    CommandInfo{'Q', "quit", Command::Quit, 0, 0},
    CommandInfo{0, "chk_vfo", Command::ChkVfo, 0, 0},
    CommandInfo{0, "dump_state", Command::DumpState, 0, 0},
    CommandInfo{0, "get_powerstat", Command::GetPowerstat, 0, 0},
    CommandInfo{0, "get_lock_mode", Command::GetLockMode, 0, 0},
    CommandInfo{'_', "get_info", Command::GetInfo, 0, 0},
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

QByteArrayList words(QByteArrayView text)
{
    QByteArrayList result;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        if (i > start)
            result.append(text.sliced(start, i - start).toByteArray());
    }
    return result;
}

const CommandInfo* find(const QByteArray& word)
{
    for (const CommandInfo& info : Commands) {
        if (word.startsWith('\\') ? word.sliced(1) == info.longName : word.size() == 1 && word[0] == info.shortName)
            return &info;
    }
    return nullptr;
}

} // namespace

ParseResult parse(QByteArrayView line)
{
    char separator = 0;
    if (!line.isEmpty() && (line[0] == '+' || line[0] == ';' || line[0] == '|')) {
        separator = line[0] == '+' ? '\n' : line[0];
        line = line.sliced(1);
    }
    QByteArrayList parts = words(line);
    if (parts.isEmpty())
        return {std::nullopt, ParseError::Empty};

    // A short command may be written glued to its response prefix or not at all ("+f", "f").
    const CommandInfo* info = find(parts.first());
    if (!info)
        return {std::nullopt, ParseError::UnknownCommand};
    parts.removeFirst();
    if (parts.size() < info->minArguments)
        return {std::nullopt, ParseError::MissingArguments};
    if (parts.size() > info->maxArguments)
        parts.resize(info->maxArguments);
    return {Request{info->command, info->longName, parts, separator}, ParseError::Empty};
}

} // namespace Rigctl
