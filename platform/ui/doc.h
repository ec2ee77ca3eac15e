#pragma once
// Documents and their views. A document holds the data of one session and
// tells its views of changes with numbered hints; a view shows the document
// and forwards what the user does. Commands reach a view first, then its
// document.

#include "platform/core/guarded_ptr.h"
#include "platform/ui/wnd.h"
#include "resource_ids.h"

#include <cstdint>
#include <vector>

using LPARAM = std::intptr_t;

class CDocTemplate;
class CFrameWnd;
class CView;

// What a hint may carry besides its number.
class CObject {
public:
    virtual ~CObject() = default;
};

// The framework's own commands that every document answers (the program's
// menus use these numbers for their session commands).
enum : UINT { ID_FILE_CLOSE = 0xE102, ID_FILE_SAVE = 0xE103, ID_FILE_SAVE_AS = 0xE104 };

// A document is destroyed when it closes: work queued for one holds a
// GuardedPtr to it, which reads null once it closed.
class CDocument : public CCmdTarget, public Guarded {
public:
    CDocument();
    ~CDocument() override;

    const CString& GetPathName() const { return m_path; }
    // Sets the path and, from its file name, the title.
    virtual void SetPathName(const CString& path, bool add_to_recent = true);
    const CString& GetTitle() const { return m_title; }
    virtual void SetTitle(const CString& title);
    bool IsModified() const { return m_modified; }
    // A document that stops being modified (it was saved) tells the
    // application (CWinApp::OnDocumentSaved).
    virtual void SetModifiedFlag(bool modified = true);
    CDocTemplate* GetDocTemplate() const { return m_template; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& views() const { return m_views; }
    // Calls OnUpdate of every view but the sender.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hint_object = nullptr);

    // A new, empty document: the contents are deleted and it is unmodified.
    virtual bool OnNewDocument();
    // Opening a file: the contents are deleted and it is unmodified; a
    // document type reads its file in its override.
    virtual bool OnOpenDocument(const CString& path);
    virtual void DeleteContents() {}
    // Closes the document's frames and the document itself (through its template).
    virtual void OnCloseDocument();
    // When modified, asks whether to save: yes saves (false if that failed),
    // no goes on, cancel answers false.
    virtual bool SaveModified();
    // Saves under `path`, or under a name the user chooses when it is empty;
    // with `replace` the document takes the new path.
    virtual bool DoSave(const CString& path, bool replace = true);
    // Saves under the document's path; asks for a name (DoSave without a
    // path) when it has none or its file can no longer be written.
    bool DoFileSave();

    // The framework's commands: Save, Save as (always asks for a name) and
    // Close (asks to save first; cancel keeps the document).
    void OnFileSave() { DoFileSave(); }
    void OnFileSaveAs() { DoSave(CString(), true); }
    void OnFileClose();

    bool OnCmdMsg(UINT id, int code, CCmdUI* ui) override;

    // The writers of the whole file: reached only through the document's
    // own commands (DoSave, which a type makes its traced save) and, for
    // the recovery copy, the application (CWinApp::write_recovery_copy).
    // A window has the commands, never the writers.
protected:
    // Writing a file; the base only marks the document unmodified.
    virtual bool OnSaveDocument(const CString& path);
    // Writes a copy of the document to `path` for recovery, whole or not at
    // all, with no question and no change to the document (its path, its
    // modified flag, its file positions). False when the type has none or
    // the copy could not be written.
    virtual bool SaveRecoveryCopy(const CString& path);

private:
    friend class CWinApp;
#ifdef ZENT_TESTS
    // Tests write a session's file as its document does (tests/support/).
    friend struct DocumentWritersAccess;
#endif
    friend class CDocTemplate;
    CDocTemplate* m_template = nullptr;
    CString m_path;
    CString m_title;
    bool m_modified = false;
    std::vector<CView*> m_views;
};

// The prompt of SaveModified: "Save changes to %1?".

class CView : public CWnd {
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_document; }
    CFrameWnd* GetParentFrame() const { return m_frame; }

    // After the document is loaded: the base calls OnUpdate(null, 0, null).
    virtual void OnInitialUpdate();
    // The document changed; the base repaints.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hint_object);
    virtual void OnDraw(CDC* dc) { (void)dc; }
    virtual void OnActivateView(bool activate, CView* activated, CView* deactivated);

    // Input, in client coordinates; flags are MK_ values.
    virtual void OnSize(UINT type, int cx, int cy) { (void)type, (void)cx, (void)cy; }
    virtual void OnLButtonDown(UINT flags, CPoint point) { (void)flags, (void)point; }
    virtual void OnLButtonUp(UINT flags, CPoint point) { (void)flags, (void)point; }
    virtual void OnLButtonDblClk(UINT flags, CPoint point) { (void)flags, (void)point; }
    virtual void OnRButtonDown(UINT flags, CPoint point) { (void)flags, (void)point; }
    virtual void OnRButtonUp(UINT flags, CPoint point) { (void)flags, (void)point; }
    virtual void OnMouseMove(UINT flags, CPoint point) { (void)flags, (void)point; }
    // Returns true when handled.
    virtual bool OnMouseWheel(UINT flags, short delta, CPoint point) { (void)flags, (void)delta, (void)point; return false; }
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags) { (void)key, (void)repeat, (void)flags; }

    // Creates the view's window under `parent`; the base makes a canvas that
    // paints with OnDraw.
    virtual void Create(QWidget* parent);

    // The view first, then its document.
    bool OnCmdMsg(UINT id, int code, CCmdUI* ui) override;

protected:
    void attach_window(QWidget* w) { set_widget(w); }

private:
    friend class CDocument;
    friend class CFrameWnd;
    CDocument* m_document = nullptr;
    CFrameWnd* m_frame = nullptr;
};

enum : UINT { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };

// A view made of a dialog description (a settings or report form).
class CFormView : public CView {
public:
    explicit CFormView(UINT template_id) : m_template_id(template_id) {}
    UINT template_id() const { return m_template_id; }
    void Create(QWidget* parent) override;

private:
    UINT m_template_id;
};
