#pragma once
// Document templates and the application object: a template makes a
// document of its kind with its child frame and views; the application keeps
// the templates and is the last stop of command routing.

#include "platform/ui/frame.h"

#include <functional>
#include <memory>
#include <vector>

class CDocTemplate : public CCmdTarget {
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<std::unique_ptr<CMDIChildWnd>()>;
    using ViewFactory = std::function<std::unique_ptr<CView>()>;

    // `resource_id` names the document string "\nSession\nName\nFilter name
    // (*.ext)\n.ext\n..." in the string table.
    CDocTemplate(UINT resource_id, DocumentFactory document, FrameFactory frame, ViewFactory view);
    ~CDocTemplate() override;

    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    bool GetDocString(CString& out, DocStringIndex index) const;
    UINT resource_id() const { return m_resource_id; }

    // Opens the file at `path`, or a new document when it is empty; null
    // when the document refused (nothing of it is left).
    CDocument* OpenDocumentFile(const CString& path, bool make_visible = true);
    const std::vector<std::unique_ptr<CDocument>>& documents() const { return m_documents; }
    bool SaveAllModified();
    void CloseAllDocuments();

    std::unique_ptr<CView> make_view() const { return m_view(); }

private:
    friend class CDocument;
    void close_document(CDocument* document);
    void destroy(CDocument* document);

    UINT m_resource_id;
    DocumentFactory m_document;
    FrameFactory m_frame;
    ViewFactory m_view;
    std::vector<std::unique_ptr<CDocument>> m_documents;
    std::vector<std::unique_ptr<CMDIChildWnd>> m_frames;
    int m_untitled = 0;
};

using CMultiDocTemplate = CDocTemplate;

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    // The main window; dialogs without a parent belong to it.
    CMDIFrameWnd* main_frame() const { return m_main_frame; }
    void set_main_frame(CMDIFrameWnd* frame);

    CDocTemplate* AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl);
    const std::vector<std::unique_ptr<CDocTemplate>>& templates() const { return m_templates; }
    bool SaveAllModified();
    void CloseAllDocuments();
    // A document stopped being modified (it was saved), and a document is
    // about to close; nothing by default.
    virtual void OnDocumentSaved(CDocument& document) { (void)document; }
    virtual void OnDocumentClosing(CDocument& document) { (void)document; }

protected:
    // The application's recovery copies: the one way to a document's
    // SaveRecoveryCopy from outside it.
    static bool write_recovery_copy(CDocument& document, const CString& path);

private:
    CMDIFrameWnd* m_main_frame = nullptr;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

// The application object while one exists.
CWinApp* AfxGetApp();
