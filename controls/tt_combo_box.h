#pragma once
// CTTComboBox: a combo box that shows the whole text in a tooltip when the
// selection, the typed text or a drop-down item is wider than its room (or
// when the item has a tooltip text of its own). Items can be made not
// selectable, and a drop-down list wider than the box can be aligned on its
// right edge or centred. One tooltip window serves every such combo box; the
// box that showed it last hides it after the display time (9000 ms unless
// changed), on its own timer.

#include "platform/ui/controls.h"

#include <QPointer>

#include <map>
#include <set>

class QComboBox;
class QFont;

class CTTComboBox : public CComboBox {
public:
    enum : int { aligne_gauche = 0, aligne_droite = 1, centre = 2 };
    enum : int { k_minuteur_bulle = 1 };
    // The object name of the tooltip window.
    static constexpr const char* k_nom_bulle = "combo_tooltip";

    CTTComboBox();
    ~CTTComboBox() override;
    // Takes the dialog's combo box and watches it, its typed text and its
    // list (when tooltips are enabled).
    bool SubclassDlgItem(int id, CWnd* parent);

    bool DisableItem(int item, bool disable);
    bool is_item_disabled(int item) const { return m_disabled.count(item) != 0; }
    // A text of its own for an item's tooltip; null removes it.
    void SetItemTip(int item, const CString* text);
    void SetDropAlignment(int mode) { m_alignment = mode; }
    void EnableToolTips(bool on) { m_tips_enabled = on; }
    static void SetToolTipDelay(int ms);

    // The place whose text a tooltip shows: the box (-1), the typed text
    // (-2) or a drop-down item (its index).
    enum : int { zone_boite = -1, zone_edition = -2 };
    // Shows the tooltip when the text does not fit (or has a tip of its own);
    // hides it otherwise. Answers whether it is shown.
    bool ShowTip(int zone);
    void OnTimer(UINT_PTR id) override;

private:
    class Filter;
    friend class Filter;
    QComboBox* combo() const;
    void align_drop_down();
    bool list_event(QObject* watched, QEvent* event);
    bool wheel(int delta);

    int m_alignment = aligne_gauche;
    bool m_tips_enabled = true;
    std::set<int> m_disabled;
    std::map<int, CString> m_tips;
    int m_hovered = -1;
    QPointer<QObject> m_filter;
};
