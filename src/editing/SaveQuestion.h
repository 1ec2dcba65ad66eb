#pragma once

#include <QString>

// Asks whether to save the partner on screen before its changes would be lost; the save prompt implements it.
class SaveQuestion
{
public:
    virtual ~SaveQuestion() = default;
    // prompt is the whole question, its leading blanks included. True for 是.
    virtual bool askToSave(const QString& prompt) = 0;
};
