/*
 * Runs documents, views, splitter frames and templates together and checks how they open, pass
 * hints, route commands, save and close; a last test covers window timers. The document tests
 * first make a ScriptedHost, which answers message boxes and file choosers as scripted, then an
 * App, whose template builds a TestDoc inside a SplitFrame. The split views write their updates to
 * the vector behind g_hints, which the fixture sets before a test body runs. Declared first, the
 * host outlives the App, whose destructor still closes documents.
 */
#include "platform/core/resources.h"
#include "platform/ui/doc_template.h"
#include "tests/support/window/scripted_host.h"
#include "tests/support/files.h"
#include "tests/support/manual_timers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// ADD_FAILURE is not fatal: the test is marked failed but runs on, so later checks may fail as a
// consequence of the first message.
const auto report = [](const std::string& m) { ADD_FAILURE() << m; };

struct Hint {
    std::string view;
    LPARAM hint;
};

// Document that records every save attempt and can be told to fail one. Its own handler for
// command 7 shows when routing gets as far as the document.
class TestDoc : public CDocument {
public:
    TestDoc() { on_command(7, [this] { log.push_back("document"); }); }
    bool OnSaveDocument(const CString& path) override
    {
        // Recorded before save_ok is looked at, so refused attempts count in saved_to as well.
        saved_to.push_back(path);
        // With save_ok false the base class is not called at all, which stands for a write that
        // failed.
        return save_ok && CDocument::OnSaveDocument(path);
    }
    void DeleteContents() override { ++deleted; }
    std::vector<std::string> log;
    std::vector<CString> saved_to;
    bool save_ok = true;
    int deleted = 0;
};

// View that notes each update under its own name, so a test can tell which views were reached and
// in what order.
class TestView : public CView {
public:
    explicit TestView(std::string name, std::vector<Hint>* hints) : m_name(std::move(name)), m_hints(hints) {}
    void OnUpdate(CView*, LPARAM hint, CObject*) override
    {
        if (m_hints)
            m_hints->push_back({m_name, hint});
    }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    // Not owned, and may be null for a view whose updates don't matter. The vector must outlive
    // the updates sent to the view.
    std::vector<Hint>* m_hints;
};

// The frame factory takes no arguments, so the vector reaches SplitFrame through this global. It
// is read when the views are created: changing it later does not redirect views already open.
std::vector<Hint>* g_hints = nullptr;

// Image view on the left; on the right a settings view above a report view.
class SplitFrame : public CMDIChildWnd {
public:
    // Fills the frame with its own three views in place of the template's single one. The order of
    // creation matters: the tests index doc->views() as image 0, settings 1, report 2.
    bool OnCreateClient(CDocTemplate&, CDocument* doc) override
    {
        // The outer splitter has one row and two columns. It must exist first, since the right
        // one, two rows and one column, is placed in its pane (0, 1).
        if (!m_outer.CreateStatic(this, 1, 2) || !m_right.CreateStatic(&m_outer, 0, 1, 2, 1))
            return false;
        m_outer.CreateView(0, 0, std::make_unique<TestView>("image", g_hints), CSize(400, 300), doc);
        m_right.CreateView(0, 0, std::make_unique<TestView>("settings", g_hints), CSize(200, 150), doc);
        m_right.CreateView(1, 0, std::make_unique<TestView>("report", g_hints), CSize(200, 150), doc);
        return true;
    }
    CSplitterWnd m_outer, m_right;
};

class App : public CWinApp {
public:
    App()
    {
        // Posted commands take the same route as those given to execute_command directly, starting
        // from the main frame.
        set_command_receiver([this](UINT id) { execute_command(frame, id); });
        set_main_frame(&frame);
        on_command(7, [this] { log.push_back("application"); });
        // AddDocTemplate takes over the template, and counter only points to it. The "single" view
        // factory goes unused with SplitFrame, which is why a new document has three views and not
        // four.
        counter = AddDocTemplate(std::make_unique<CMultiDocTemplate>(
            1100, [] { return std::make_unique<TestDoc>(); }, [] { return std::make_unique<SplitFrame>(); },
            [] { return std::make_unique<TestView>("single", nullptr); }));
    }
    ~App() override
    {
        // Done in the destructor's body, while the frame member still exists. The receiver is
        // cleared next because its lambda holds this App's address.
        CloseAllDocuments();
        set_command_receiver({});
    }
    CMDIFrameWnd frame;
    CDocTemplate* counter;
    std::vector<std::string> log;
};

class Documents : public ::testing::Test {
protected:
    void SetUp() override { g_hints = &hints; }
    void TearDown() override { g_hints = nullptr; }
    std::vector<Hint> hints;
};

TEST_F(Documents, NewDocumentGetsItsFrameSplittersAndViews)
{
    ScriptedHost host(report);
    App app;
    // An empty path asks for a new document; a path would open a file.
    auto* doc = dynamic_cast<TestDoc*>(app.counter->OpenDocumentFile({}));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), CString(u"Counter Session1"));
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(doc->views().size(), 3u);
    ASSERT_EQ(app.frame.children().size(), 1u);
    auto* child = dynamic_cast<SplitFrame*>(app.frame.children()[0]);
    ASSERT_NE(child, nullptr);
    // The nested splitter sits in the right pane of the outer one.
    EXPECT_EQ(child->m_outer.GetPane(0, 1), &child->m_right);
    EXPECT_EQ(static_cast<TestView*>(child->m_right.GetPane(1, 0))->name(), "report");
    // Column 2 lies outside the 1 by 2 grid, whose columns are 0 and 1: the answer is null.
    EXPECT_EQ(child->m_outer.GetPane(0, 2), nullptr);
    // Every view had its initial update.
    EXPECT_EQ(hints.size(), 3u);
    EXPECT_EQ(app.frame.GetActiveDocument(), doc);

    CString counter_filter;
    EXPECT_TRUE(app.counter->GetDocString(counter_filter, CDocTemplate::filterName));
    EXPECT_EQ(counter_filter, CString(u"Colony Counter Session (*.sca)"));
}

TEST_F(Documents, HintsReachEveryViewButTheSender)
{
    ScriptedHost host(report);
    App app;
    CDocument* doc = app.counter->OpenDocumentFile({});
    // Drops the three initial updates, so that the indices below count from the first
    // UpdateAllViews.
    hints.clear();
    CView* sender = doc->views()[1];
    doc->UpdateAllViews(sender, 8);
    doc->UpdateAllViews(nullptr, 16);
    // The first call skips the settings view and gives 2 hints, at indices 0 and 1; the second has
    // no sender and gives 3, at 2 to 4.
    ASSERT_EQ(hints.size(), 5u);
    EXPECT_EQ(hints[0].view, "image");
    EXPECT_EQ(hints[1].view, "report");
    EXPECT_EQ(hints[0].hint, 8);
    EXPECT_EQ(hints[4].hint, 16);
}

TEST_F(Documents, CommandsGoViewDocumentFrameMainFrameApplication)
{
    ScriptedHost host(report);
    App app;
    auto* doc = dynamic_cast<TestDoc*>(app.counter->OpenDocumentFile({}));
    auto* child = app.frame.children()[0];
    auto* view = doc->views()[2];
    child->SetActiveView(view);
    std::vector<std::string> ran;
    view->on_command(7, [&] { ran.push_back("view"); });
    child->on_command(7, [&] { ran.push_back("child frame"); });
    app.frame.on_command(7, [&] { ran.push_back("main frame"); });

    // Posted from elsewhere, run through the main frame's routing.
    post_command(7);
    // No event loop runs in the test, so the posted command is delivered here by hand.
    QCoreApplication::sendPostedEvents();
    // The document, both frames and the application have a handler for 7 too: the first one found
    // ends the route.
    EXPECT_EQ(ran, std::vector<std::string>{"view"});
    // Another view of the same frame active: the document answers first.
    child->SetActiveView(doc->views()[0]);
    // The image view has no handler for 7, so the document's runs, ahead of the child frame's.
    EXPECT_TRUE(execute_command(app.frame, 7));
    EXPECT_EQ(doc->log, std::vector<std::string>{"document"});
    // A command only the frames and the application know.
    child->on_command(8, [&] { ran.push_back("child frame 8"); });
    app.frame.on_command(9, [&] { ran.push_back("main frame 9"); });
    app.on_command(10, [&] { ran.push_back("application 10"); });
    // Each id has a single handler, one level further out each time, so the command must pass
    // every level before it. The results add to the "view" already in ran.
    for (UINT id : {8u, 9u, 10u})
        EXPECT_TRUE(execute_command(app.frame, id));
    EXPECT_EQ(ran, (std::vector<std::string>{"view", "child frame 8", "main frame 9", "application 10"}));
}

TEST_F(Documents, SaveModifiedAsksAndSavesUnderAChosenName)
{
    ScriptedHost host(report);
    App app;
    TempFolder folder;
    const CString plates = CString::FromUtf8((folder.path() / "plates.sca").string());
    auto* doc = dynamic_cast<TestDoc*>(app.counter->OpenDocumentFile({}));
    EXPECT_TRUE(doc->SaveModified());  // unmodified: no question
    doc->SetModifiedFlag();

    host.expect_box(AFX_IDP_ASK_TO_SAVE, IDCANCEL);
    // False tells the caller not to go on with closing; No, below, answers true although the
    // changes stay unsaved.
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(host.boxes.back().text, CString(u"Save changes to Counter Session1?"));
    EXPECT_EQ(host.boxes.back().buttons(), unsigned(MB_YESNOCANCEL));

    host.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO);
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->saved_to.empty());

    // Yes with no path yet: the user picks a name; the filter is the template's.
    host.expect_box(AFX_IDP_ASK_TO_SAVE, IDYES).expect_file({plates});
    EXPECT_TRUE(doc->SaveModified());
    ASSERT_EQ(host.file_requests.size(), 1u);
    EXPECT_FALSE(host.file_requests[0].open);
    EXPECT_EQ(host.file_requests[0].filter, CString(u"Colony Counter Session (*.sca)|*.sca||"));
    EXPECT_EQ(doc->GetPathName(), plates);
    EXPECT_EQ(doc->GetTitle(), CString(u"plates.sca"));
    EXPECT_FALSE(doc->IsModified());

    // A failed write keeps the document modified and its path.
    folder.write("plates.sca", "");
    // The file has just been put on disk because a save to a path whose file is missing asks for a
    // name again, and no file choice is scripted here.
    doc->SetModifiedFlag();
    doc->save_ok = false;
    host.expect_box(AFX_IDP_ASK_TO_SAVE, IDYES);
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), plates);
    // A cancelled file choice saves nothing.
    host.expect_file({});
    EXPECT_FALSE(doc->DoSave({}, true));
    // The two are the successful save and the one refused through save_ok; the cancelled choice
    // never reached OnSaveDocument.
    EXPECT_EQ(doc->saved_to.size(), 2u);
}

// The framework's Save, Save as and Close reach the active document from
// the main frame, as its menus and keys send them.
TEST_F(Documents, SaveSaveAsAndCloseCommandsReachTheDocument)
{
    ScriptedHost host(report);
    App app;
    TempFolder folder;
    auto* doc = dynamic_cast<TestDoc*>(app.counter->OpenDocumentFile({}));
    const CString first = CString::FromUtf8((folder.path() / "first.sca").string());
    const CString second = CString::FromUtf8((folder.path() / "second.sca").string());

    // Save without a path asks for a name.
    host.expect_file({first});
    // True means that the command was handled, not that anything was saved: the cancelled Save as
    // and Close below return true as well.
    EXPECT_TRUE(execute_command(app.frame, ID_FILE_SAVE));
    EXPECT_EQ(doc->GetPathName(), first);
    // With a path whose file is there: saved under it, nothing asked.
    folder.write("first.sca", "");
    EXPECT_TRUE(execute_command(app.frame, ID_FILE_SAVE));
    EXPECT_EQ(doc->saved_to, (std::vector<CString>{first, first}));
    EXPECT_EQ(host.file_requests.size(), 1u);
    // A file that is gone: a name is asked again.
    std::filesystem::remove(folder.path() / "first.sca");
    host.expect_file({second});
    EXPECT_TRUE(execute_command(app.frame, ID_FILE_SAVE));
    EXPECT_EQ(doc->GetPathName(), second);
    // Save as always asks; a cancel changes nothing.
    host.expect_file({});
    EXPECT_TRUE(execute_command(app.frame, ID_FILE_SAVE_AS));
    // Three saves: first, first, second. The three file requests are different ones: the first
    // save, the save after the file was removed, and the cancelled Save as.
    EXPECT_EQ(doc->saved_to.size(), 3u);
    EXPECT_EQ(host.file_requests.size(), 3u);

    // Close asks first when modified; cancel keeps the document.
    doc->SetModifiedFlag();
    host.expect_box(AFX_IDP_ASK_TO_SAVE, IDCANCEL);
    EXPECT_TRUE(execute_command(app.frame, ID_FILE_CLOSE));
    EXPECT_EQ(app.counter->documents().size(), 1u);
    host.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO);
    EXPECT_TRUE(execute_command(app.frame, ID_FILE_CLOSE));
    EXPECT_TRUE(app.counter->documents().empty());
    EXPECT_TRUE(app.frame.children().empty());
    // No document: nobody saves, the commands are greyed.
    EXPECT_FALSE(command_state(app.frame, ID_FILE_SAVE).enabled());
    EXPECT_FALSE(execute_command(app.frame, ID_FILE_SAVE));
}

TEST_F(Documents, ClosingTheWindowAsksTheDocumentFirst)
{
    ScriptedHost host(report);
    App app;
    auto* doc = dynamic_cast<TestDoc*>(app.counter->OpenDocumentFile({}));
    doc->SetModifiedFlag();
    QMdiSubWindow* window = app.frame.mdi_area()->subWindowList().front();

    host.expect_box(AFX_IDP_ASK_TO_SAVE, IDCANCEL);
    // Closes through Qt's window, not through a command. On Cancel the close must be refused, or
    // the document would be left without its frame.
    window->close();
    EXPECT_EQ(app.counter->documents().size(), 1u);
    EXPECT_EQ(app.frame.children().size(), 1u);

    host.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO);
    window->close();
    EXPECT_TRUE(app.counter->documents().empty());
    EXPECT_TRUE(app.frame.children().empty());
}

TEST_F(Documents, OpeningAFileTheDocumentRefusesLeavesNothing)
{
    class Refusing : public TestDoc {
    public:
        // Refuses without looking at the path, so the file named below need not exist.
        bool OnOpenDocument(const CString&) override { return false; }
    };
    ScriptedHost host(report);
    App app;
    // The plain child frame makes no views of its own, so here the template's view factory is
    // used.
    auto tmpl = std::make_unique<CMultiDocTemplate>(
        100, [] { return std::make_unique<Refusing>(); }, [] { return std::make_unique<CMDIChildWnd>(); },
        [] { return std::make_unique<TestView>("single", nullptr); });
    CDocTemplate* t = app.AddDocTemplate(std::move(tmpl));
    EXPECT_EQ(t->OpenDocumentFile(u"/data/broken.bio"), nullptr);
    EXPECT_TRUE(t->documents().empty());
    EXPECT_TRUE(app.frame.children().empty());
    // A new one opens with one view filling its frame.
    CDocument* fresh = t->OpenDocumentFile({});
    // Succeeds although OnOpenDocument refuses everything: a new document does not go through it.
    // The 1 in the title shows that the refused file used up no number.
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->views().size(), 1u);
    EXPECT_EQ(fresh->GetTitle(), CString(u"Inhibition Zone Session1"));
}

TEST(WindowTimers, FireThroughTheWindowsTimerService)
{
    class Ticking : public CWnd {
    public:
        void OnTimer(UINT_PTR id) override { fired.push_back(static_cast<int>(id)); }
        std::vector<int> fired;
    };
    // Declared before the window, so that the service outlives the window that points to it.
    ManualTimers timers;
    Ticking wnd;
    wnd.set_timer_service(&timers);
    wnd.SetTimer(1, 100);
    wnd.SetTimer(2, 250);
    timers.advance(99);
    EXPECT_TRUE(wnd.fired.empty());
    timers.advance(201);  // t = 300
    // Timer 1 is due at 100, 200 and 300, timer 2 at 250: in order of time that gives 1, 1, 2, 1.
    EXPECT_EQ(wnd.fired, (std::vector<int>{1, 1, 2, 1}));
    EXPECT_TRUE(wnd.KillTimer(1));
    // The timer is already gone, and killing it again reports that by returning false.
    EXPECT_FALSE(wnd.KillTimer(1));
    // Setting a running timer again restarts its count.
    wnd.fired.clear();
    timers.advance(100);  // t = 400
    wnd.SetTimer(2, 250);
    // Restarted at 400, timer 2 is now due at 650, so it stays silent at 600 and fires after the
    // last 50.
    timers.advance(200);  // t = 600: the old due time 500 has gone
    EXPECT_TRUE(wnd.fired.empty());
    timers.advance(50);
    EXPECT_EQ(wnd.fired, std::vector<int>{2});
}

} // namespace
