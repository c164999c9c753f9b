// SPDX-License-Identifier: GPL-3.0-or-later
// Tuning on the frequency display itself: the wheel over a digit, the digit cursor's keys and a
// typed frequency.

#include "receiver/TfrmReceiver.h"

#include "frequency/DisplayDigits.h"
#include "frequency/FrequencyInput.h"
#include "link/ReceiverLink.h"
#include "platform/application/Guard.h"

#include <QtNumeric>

void TfrmReceiver::connectDisplayTuning()
{
    ledOpFreq->setSelectableCells(DisplayDigits::digitCells());
    ledOpFreq->setCursorCell(DisplayDigits::FirstCursorCell);
    connect(ledOpFreq, &DotMatrixDisplay::cellStepped, this, guardedSlot(this, &TfrmReceiver::ledOpFreqCellStepped));
    connect(ledOpFreq, &DotMatrixDisplay::editRequested, this,
            guardedSlot(this, &TfrmReceiver::ledOpFreqEditRequested));
    connect(edFrequency, &InlineEditor::submitted, this, guardedSlot(this, &TfrmReceiver::edFrequencySubmitted));
    connect(edFrequency, &InlineEditor::cancelled, this, guardedSlot(this, &TfrmReceiver::edFrequencyCancelled));
}

void TfrmReceiver::ledOpFreqCellStepped(int cell, int steps)
{
    const std::optional<qint64> decade = DisplayDigits::decadeOfCell(cell);
    if (!decade || steps == 0)
        return;
    // The GHz digit is the band: the radio's own switch, or the stand-in's gigahertz.
    if (cell == DisplayDigits::GHzCell) {
        link->stepBand(steps);
        return;
    }
    qint64 change = 0;
    if (qMulOverflow(*decade, qint64(steps), &change))
        return;
    // All the notches (or PageUp's ten steps) as one tune.
    TuneBy(change);
}

void TfrmReceiver::ledOpFreqEditRequested()
{
    // The editor starts from what the display shows, when that is a frequency.
    const QString shown = ledOpFreq->text();
    edFrequency->open(parseFrequencyInput(shown).ok() ? shown : QString());
}

void TfrmReceiver::edFrequencySubmitted(const QString& text)
{
    const FrequencyInput input = parseFrequencyInput(text);
    if (!input.ok()) {
        refuseTypedFrequency(input.error);
        return;
    }
    // The property drops a frequency the radio cannot take without a word, and follows one in the
    // other band with the GHz box while the radio's own switch stays put; typed, the operator is
    // told instead of seeing the entry vanish or tune the wrong band.
    if (const std::optional<QString> refused = link->tuneRefusal(input.hertz)) {
        refuseTypedFrequency(*refused);
        return;
    }
    closeFrequencyEditor();
    SetFrequency(input.hertz);
}

void TfrmReceiver::edFrequencyCancelled()
{
    closeFrequencyEditor();
}

void TfrmReceiver::refuseTypedFrequency(const QString& reason)
{
    edFrequency->setInvalid(true);
    m_typedFrequencyRefusal = reason;
    sbReceiverPanel3->setText(reason);
}

void TfrmReceiver::closeFrequencyEditor()
{
    edFrequency->finish();
    // A refusal still standing in the status bar is about an entry that is gone.
    if (!m_typedFrequencyRefusal.isEmpty() && sbReceiverPanel3->text() == m_typedFrequencyRefusal)
        sbReceiverPanel3->clear();
    m_typedFrequencyRefusal.clear();
}
