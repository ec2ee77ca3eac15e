#pragma once
// A change of a zone session told to its views, typed: what changed (a hint
// of IndiceMajAntibio or of the set list's notifications) and the zone,
// discs or set it concerns. It rides as the hint object of UpdateAllViews and
// OnUpdate, so that a view reads the zone or the set by name.

#include "platform/ui/doc.h"

struct NotificationAntibio final : CObject {
    explicit NotificationAntibio(LPARAM n) : nature(n) {}
    // One zone's change: edited, its antibiotic changed, its rule lost.
    static NotificationAntibio de_zone(LPARAM nature, int zone)
    {
        NotificationAntibio n(nature);
        n.zone = zone;
        return n;
    }
    // A disc added (0) or removed (1) on the canvas.
    static NotificationAntibio de_disques(LPARAM nature, int changement, int disque)
    {
        NotificationAntibio n(nature);
        n.changement = changement;
        n.disque = disque;
        return n;
    }
    // A set of the list: its index (one more for a removal) and, for a
    // modification, its kind.
    static NotificationAntibio de_parametre(LPARAM nature, int indice, int modification = 0)
    {
        NotificationAntibio n(nature);
        n.indice = indice;
        n.modification = modification;
        return n;
    }
    // The notification a hint object carries; null for none.
    static const NotificationAntibio* de(const CObject* objet) { return dynamic_cast<const NotificationAntibio*>(objet); }

    LPARAM nature;
    int zone = -1;
    int changement = 0;
    int disque = -1;
    int indice = 0;
    int modification = 0;
};
