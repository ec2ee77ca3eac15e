/*
 * Opens, keeps and closes documents together with their frames, and holds the application object.
 * A template owns its documents and frames in two lists; OpenDocumentFile makes the document,
 * frame and views, loads the content and calls destroy if a step refuses. Closing comes from
 * CDocument::OnCloseDocument to close_document, which tells the application, empties the document
 * and destroys it. CWinApp owns the templates and passes save and close requests on to them.
 */
#include "platform/ui/doc_template.h"

#include "platform/core/resources.h"
#include "platform/ui/dialog.h"

#include <QMdiSubWindow>

#include <algorithm>

namespace {

// The first CWinApp made, not owned; a later one does not replace it.
CWinApp* g_app = nullptr;

} // namespace

CWinApp* AfxGetApp() { return g_app; }

// ---- CDocTemplate ----

CDocTemplate::CDocTemplate(UINT resource_id, DocumentFactory document, FrameFactory frame, ViewFactory view)
    : m_resource_id(resource_id), m_document(std::move(document)), m_frame(std::move(frame)), m_view(std::move(view))
{
}

CDocTemplate::~CDocTemplate()
{
    // Frames go before documents, as in destroy, so that their views leave documents that still
    // exist.
    m_frames.clear();
    m_documents.clear();
}

bool CDocTemplate::GetDocString(CString& out, DocStringIndex index) const
{
    out.Empty();
    const CString all = load_string(static_cast<int>(m_resource_id));
    int start = 0;
    // Skips `index` line breaks: in "\nSession\nName", docName (1) starts at 1 and ends before the
    // break at 8, giving "Session". A part that is absent or empty answers false.
    for (int i = 0; i < static_cast<int>(index); ++i) {
        start = all.Find(u'\n', start);
        if (start < 0)
            return false;
        ++start;
    }
    const int end = all.Find(u'\n', start);
    out = end < 0 ? all.Mid(start) : all.Mid(start, end - start);
    return !out.IsEmpty();
}

CDocument* CDocTemplate::OpenDocumentFile(const CString& path, bool make_visible)
{
    auto owned_document = m_document();
    if (!owned_document)
        return nullptr;
    CDocument* document = owned_document.get();
    document->m_template = this;
    m_documents.push_back(std::move(owned_document));

    auto owned_frame = m_frame();
    CMDIChildWnd* frame = owned_frame.get();
    frame->m_document = document;
    frame->m_template = this;
    m_frames.push_back(std::move(owned_frame));
    CWinApp* app = AfxGetApp();
    if (app && app->main_frame())
        app->main_frame()->add_child(frame);
    if (!frame->OnCreateClient(*this, document)) {
        destroy(document);
        return nullptr;
    }

    if (path.IsEmpty()) {
        CString base;
        if (!GetDocString(base, docName))
            base = u"Untitled";
        // The number goes up with each new document and is not reused: "Session1", then
        // "Session2", even if the first was closed.
        document->SetTitle(base + CString(std::to_string(++m_untitled)));
        if (!document->OnNewDocument()) {
            destroy(document);
            return nullptr;
        }
    } else {
        if (!document->OnOpenDocument(path)) {
            destroy(document);
            return nullptr;
        }
        document->SetPathName(path);
    }
    // The views are first updated here, after loading, so they find the document's content in
    // place.
    for (const auto& v : frame->owned_views())
        v->OnInitialUpdate();
    if (make_visible) {
        if (frame->m_sub)
            frame->m_sub->show();
        frame->MDIActivate();
    }
    return document;
}

void CDocTemplate::destroy(CDocument* document)
{
    // Frames first: their views leave the document.
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        if ((*it)->document() == document)
            it = m_frames.erase(it);
        else
            ++it;
    }
    m_documents.erase(std::remove_if(m_documents.begin(), m_documents.end(),
                                     [document](const auto& d) { return d.get() == document; }),
                      m_documents.end());
}

void CDocTemplate::close_document(CDocument* document)
{
    // The application is told first, while the document still has its contents.
    if (CWinApp* app = AfxGetApp())
        app->OnDocumentClosing(*document);
    document->DeleteContents();
    destroy(document);
}

bool CDocTemplate::SaveAllModified()
{
    for (const auto& d : m_documents)
        if (!d->SaveModified())
            return false;
    return true;
}

void CDocTemplate::CloseAllDocuments()
{
    // The loop ends because OnCloseDocument takes the document out of this list through
    // close_document; an override must still get there.
    while (!m_documents.empty())
        m_documents.back()->OnCloseDocument();
}

// ---- CWinApp ----

CWinApp::CWinApp()
{
    if (!g_app)
        g_app = this;
}

CWinApp::~CWinApp()
{
    // The templates go while g_app is still set, so AfxGetApp answers during their destruction.
    m_templates.clear();
    if (g_app == this)
        g_app = nullptr;
}

bool CWinApp::write_recovery_copy(CDocument& document, const CString& path)
{
    return document.SaveRecoveryCopy(path);
}

void CWinApp::set_main_frame(CMDIFrameWnd* frame)
{
    m_main_frame = frame;
    set_main_wnd(frame);
}

CDocTemplate* CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl)
{
    m_templates.push_back(std::move(tmpl));
    return m_templates.back().get();
}

bool CWinApp::SaveAllModified()
{
    for (const auto& t : m_templates)
        if (!t->SaveAllModified())
            return false;
    return true;
}

void CWinApp::CloseAllDocuments()
{
    for (const auto& t : m_templates)
        t->CloseAllDocuments();
}
