// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioInputs.h"

#include <QMediaDevices>

namespace AudioInputs {

// Lists the inputs Qt reports and finds one by name. An empty name and the "None" choice make
// find() return nothing before the list is fetched.
QString noneName()
{
    return QStringLiteral("None");
}

bool isNone(const QString& name)
{
    return name.isEmpty() || name.compare(noneName(), Qt::CaseInsensitive) == 0;
}

QList<QAudioDevice> available()
{
    return QMediaDevices::audioInputs();
}

std::optional<QAudioDevice> find(const QString& name)
{
    if (isNone(name))
        return std::nullopt;
    const QList<QAudioDevice> inputs = available();
    // An id is exact; a description is as a person types it.
    for (const QAudioDevice& input : inputs) {
        if (QString::fromUtf8(input.id()) == name)
            return input;
    }
    // A second pass over the whole list, so that a description equal to another input's id cannot
    // win over that id. Among equal descriptions the first listed is taken.
    for (const QAudioDevice& input : inputs) {
        if (input.description().compare(name, Qt::CaseInsensitive) == 0)
            return input;
    }
    return std::nullopt;
}

QString listing()
{
    QString text = noneName() + QLatin1Char('\n');
    for (const QAudioDevice& input : available())
        text += input.description() + QLatin1Char('\t') + QString::fromUtf8(input.id()) + QLatin1Char('\n');
    return text;
}

} // namespace AudioInputs
