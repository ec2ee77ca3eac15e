#pragma once
// The record dialog open at the moment, as the application's key filter
// sees it: the record dialogs of both modes register themselves while their
// window exists, and the Up, Down, Page Up and Page Down keys aimed at them
// move to another record.

class QWidget;

// Virtual keys of the record navigation.
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_DOWN = 0x28;

class DialogueEchantillonOuvert {
public:
    virtual ~DialogueEchantillonOuvert() = default;
    virtual QWidget* fenetre() const = 0;
    // Moves to another record for VK_UP, VK_DOWN, VK_PRIOR or VK_NEXT; false
    // when the key is not taken.
    virtual bool navigue(int touche_virtuelle) = 0;
};
