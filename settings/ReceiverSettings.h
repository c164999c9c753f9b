// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LineSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Registry;

// The receiver's stored settings: one key of nine 32-bit values, most of them item numbers in
// the window's lists. Widget-free, so that the window and headless mode read and write the same
// values the same way; the window's form lists the same items (a test holds them together).
namespace ReceiverSettings {

inline constexpr qint64 FirstRunFrequency = 1'420'000'000;

// The window's lists, in item order.
const QList<qint32>& rates();
const QStringList& parities();
const QList<int>& dataBits();
const QList<int>& stopBits();
const QList<quint8>& radioAddresses();

// The values, with the window's first-run choices: the first port listed, 9600 baud, no
// parity, 8 data bits, 1 stop bit, address 8, 1,420,000,000 Hz, GHz switch off, large view.
struct Stored
{
    int port = 0;
    int rate = 1;
    int parity = 0;
    int dataBits = 1;
    int stopBits = 0;
    int radioAddress = 2;
    qint32 lastFrequency = qint32(FirstRunFrequency);
    bool ghzBand = false;
    bool large = true;
};

// The values of the registry's open settings key. Throws RegistryReadError when one is missing
// or not a number: settings that cannot all be read count as none.
Stored read(const Registry& key);
// Writes every value into the registry's open settings key.
void write(Registry& key, const Stored& stored);

// What the window stored last, or the first-run choices when nothing readable is stored.
Stored load();

// Values given in place of the stored ones (the command line's).
struct Given
{
    std::optional<int> portNumber;
    std::optional<qint32> baud;
    std::optional<quint8> radioAddress;
};

// The line the stored item numbers stand for, on the ports as the window lists them ("COMn",
// in the serial-port map's order), with the given values in place of stored ones. Throws Error,
// naming the value, when a stored item number that is used lies outside its list (a port item
// past the ports listed now included: the window then selects no port); with no port listed the
// port number keeps its default.
LineSettings lineSettings(const Stored& stored, const QStringList& ports, const Given& given = {});

} // namespace ReceiverSettings
