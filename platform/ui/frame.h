#pragma once
// Frames: the main window with its MDI area, menus and accelerators, and the
// child frames that hold a document's views, alone or in nested splitters.
//
// Command routing: main frame -> active child frame -> its active view -> the
// view's document -> the child frame itself -> the main frame itself -> the
// application.

#include "platform/ui/doc.h"

#include <functional>
#include <memory>
#include <vector>

class QMainWindow;
class QMdiArea;
#include <QMdiSubWindow>

class QSplitter;
class CDocTemplate;
class CMDIFrameWnd;

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    virtual CView* GetActiveView() const { return m_active_view; }
    void SetActiveView(CView* view);
    virtual CDocument* GetActiveDocument() const;

    // Takes ownership of `view`, creates its window under `parent` and
    // attaches it to `document` (may be null).
    CView* add_view(std::unique_ptr<CView> view, QWidget* parent, CDocument* document);
    const std::vector<std::unique_ptr<CView>>& owned_views() const { return m_views; }

    bool OnCmdMsg(UINT id, int code, CCmdUI* ui) override;

protected:
    // The views leave their document and their windows are let go.
    void release_views();

private:
    std::vector<std::unique_ptr<CView>> m_views;
    CView* m_active_view = nullptr;
};

// The extents of a splitter's panes along one direction, `available` pixels
// between the bars: every pane but the last gets its ideal size (none, -1:
// an equal share of what the sized ones leave), the last pane the rest. When
// the space is short the panes give way from the last one back, none below
// its minimum while another can still give.
std::vector<int> pane_extents(int available, const std::vector<int>& ideal, const std::vector<int>& minimum);

// A grid of panes separated by movable bars; a pane holds a view or another
// splitter. Rows and columns keep their ideal sizes whenever the grid is
// resized, the last row and column taking what is left; a bar the user drags
// makes the sizes it leaves the new ideal ones.
class CSplitterWnd : public CWnd {
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    // A grid in the client of `frame`.
    bool CreateStatic(CFrameWnd* frame, int rows, int cols);
    // A grid in pane (row, col) of `parent`.
    bool CreateStatic(CSplitterWnd* parent, int row, int col, int rows, int cols);
    // Puts a new view into pane (row, col), attached to `document`.
    CView* CreateView(int row, int col, std::unique_ptr<CView> view, CSize initial, CDocument* document);
    // The view or splitter in pane (row, col); null when empty.
    CWnd* GetPane(int row, int col) const;
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_cols; }
    void SetRowInfo(int row, int ideal, int min);
    void SetColumnInfo(int col, int ideal, int min);
    // Current and minimal size of a row or column: the laid-out size once the
    // splitter is on screen, else the size last asked for (-1: none).
    void GetRowInfo(int row, int& current, int& min) const;
    void GetColumnInfo(int col, int& current, int& min) const;
    void RecalcLayout();
    CFrameWnd* frame() const { return m_frame; }
    // Called after the user moved a bar (the new sizes are the ideal ones).
    std::function<void()> changed_by_user;
    // Called before the rows are laid out on screen: the owner may set the
    // ideal sizes then.
    std::function<void()> before_layout;
    // The panes' sizes are the user's own once the user pressed a bar of
    // this grid or of a grid inside it (or the owner said so, for a toggle of
    // its own), until the window changes size: not the sizes a window passes
    // through while it opens, is restored or maximised.
    void note_sized_by_user();
    // Whether the sizes of the frame whose grids hold `pane` are the user's.
    static bool sized_by_user(const CWnd* pane);
    // The splitter one of whose panes holds `pane` (a view or a splitter);
    // null when it is in none.
    static CSplitterWnd* of_pane(const CWnd* pane);

private:
    bool create_in(QWidget* area, CFrameWnd* frame, int rows, int cols);
    QWidget* pane_area(int row, int col) const;
    // Lays the rows (or the columns of every row) out from the ideal sizes.
    void lay_out_rows();
    void lay_out_columns();
    // The user dragged a bar: the sizes on screen become the ideal ones.
    void rows_dragged();
    void columns_dragged(QSplitter* row);
    // The grid of the frame's client that holds this one, or this one.
    CSplitterWnd& outermost();

    CFrameWnd* m_frame = nullptr;
    int m_rows = 0, m_cols = 0;
    QSplitter* m_vertical = nullptr;
    std::vector<QSplitter*> m_row_splitters;
    std::vector<QPointer<QSplitter>> m_windows;  // every splitter window of the grid
    std::vector<QWidget*> m_areas;      // rows x cols placeholders
    std::vector<CWnd*> m_panes;         // what each holds
    std::vector<int> m_row_sizes, m_col_sizes;
    std::vector<int> m_row_mins, m_col_mins;
    bool m_laying_out_rows = false, m_rows_pending = false;
    bool m_laying_out_columns = false, m_columns_pending = false;
    bool m_sized_by_user = false;  // kept by the frame's outermost grid
};

class CMDIChildWnd : public CFrameWnd {
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // Builds the views: the base makes one view of the template's kind
    // filling the frame; frames with splitters override.
    virtual bool OnCreateClient(CDocTemplate& tmpl, CDocument* document);
    CDocument* document() const { return m_document; }
    // The area under the caption where views and splitters go.
    QWidget* client() const { return widget(); }
    void MDIActivate();
    void set_caption(const CString& caption);

private:
    friend class CMDIFrameWnd;
    friend class CDocTemplate;
    friend class ChildWindow;
    // Closing by the user: the document's SaveModified decides.
    bool close_requested();

    CMDIFrameWnd* m_mdi = nullptr;
    CDocument* m_document = nullptr;
    CDocTemplate* m_template = nullptr;
    QPointer<QMdiSubWindow> m_sub;
};

class CMDIFrameWnd : public CFrameWnd {
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    QMainWindow* main_window() const;
    QMdiArea* mdi_area() const { return m_area; }

    CMDIChildWnd* MDIGetActive() const;
    void MDIActivate(CMDIChildWnd* child);
    const std::vector<CMDIChildWnd*>& children() const { return m_children; }
    CView* GetActiveView() const override;
    CDocument* GetActiveDocument() const override;

    // Menu bar and accelerators from the resources; their commands go
    // through this frame's routing, disabled ones are not run.
    bool LoadMenu(UINT menu_id);
    bool LoadAccelTable(UINT table_id);

    bool OnCmdMsg(UINT id, int code, CCmdUI* ui) override;

private:
    friend class CMDIChildWnd;
    friend class CDocTemplate;
    void add_child(CMDIChildWnd* child);
    void remove_child(CMDIChildWnd* child);

    QMdiArea* m_area = nullptr;
    std::vector<CMDIChildWnd*> m_children;
    // The window last made active, by the program or the user. A disabled
    // main window (a robot's session) refuses the toolkit's activation;
    // the child is active all the same and takes the toolkit's once the
    // window is enabled again.
    QPointer<QMdiSubWindow> m_active;
};
