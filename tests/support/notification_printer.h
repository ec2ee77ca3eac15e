#pragma once
// Readable failure messages for the set list's notifications.

#include "model/reglages/notifications_parametres.h"

#include <ostream>

inline void PrintTo(const NotificationParametre& n, std::ostream* os)
{
    *os << "{nature " << int(n.nature) << ", set " << n.indice << ", change " << n.modification << "}";
}
