#pragma once
// The captions of the sine page's frequency range, "fmin=20 Hz" and
// "fmax=20000 Hz".  The frequency's own caption is Label1's text, written and
// read back by TForm1 (controls/frequency.cpp).
#include <QString>
#include <cstdint>

QString FreqMinCaption(std::int32_t freqMin);
QString FreqMaxCaption(std::int32_t freqMax);
