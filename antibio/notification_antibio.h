#pragma once
// A change of a zone session told to its views, typed: what changed (a hint
// of IndiceMajAntibio) and the zone or discs it concerns. It rides as the
// hint object of UpdateAllViews and OnUpdate, so that a view reads the zone
// by name.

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
    // The notification a hint object carries; null for none.
    static const NotificationAntibio* de(const CObject* objet) { return dynamic_cast<const NotificationAntibio*>(objet); }

    LPARAM nature;
    int zone = -1;
    int changement = 0;
    int disque = -1;
};
