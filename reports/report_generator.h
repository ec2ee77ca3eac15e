#pragma once
// One report: sections in page order, each made of one template text, whose
// named fields and pictures the program fills before the pages are numbered
// and drawn on a device context (printer, memory image) or a PDF page.
// The generator shows no message of its own: loaders return false and keep
// the system's reason in LastError().

#include "reports/draw_object.h"

#include <memory>
#include <vector>

class CFile;
class CDrawGrid;

// One section: its objects in template line order.
class CContainer {
public:
    std::vector<std::unique_ptr<CDrawObject>> objects;
    int type = -1;
    int first_page = 0;  // -1: no page
    int last_page = 0;
};
using CContainerArray = std::vector<std::unique_ptr<CContainer>>;

// The drawing object of a template line.
std::unique_ptr<CDrawObject> cree_objet_rapport(const ObjetModele& modele);

class CReportGenerator {
public:
    CReportGenerator();
    virtual ~CReportGenerator();
    CReportGenerator(const CReportGenerator&) = delete;
    CReportGenerator& operator=(const CReportGenerator&) = delete;

    virtual CString GetDocName() const { return m_doc_name; }
    // A new name on a named report starts a new report.
    virtual void SetDocName(const CString& name);
    virtual bool LoadFromFile(const CString& path) { return LoadFromFileAs(path, SECTION_ORDINAIRE); }
    virtual bool SetGridRows(const CString& name, const std::vector<CString>& rows);
    // Sets a field's text (fields only; tags are replaced when drawn).
    virtual bool SetFieldText(const CString& name, const CString& text);
    // Fills a grid from `rows` x `columns` cells, row by row.
    virtual bool SetGridArray(const CString& name, int rows, int columns, const std::vector<CString>& cells);
    virtual bool GridCell(const CString& name, int row, int column, const CString& text);
    virtual void Clear();
    virtual void ResetObjects();
    // Prints every page on the surface; false when the job cannot start or a
    // page cannot (the job is then aborted).
    virtual bool Print(CDC* dc);
    // Prints on the system's default printer; none: nothing happens.
    virtual int PrintDefault();
    virtual void DrawPage(CDC* dc, int page);
    virtual void DrawPagePdf(HPDF_Page* pdf_page, HPDF_Doc* pdf, int page);
    virtual int Paginate();
    virtual int GetSectionCount() const { return static_cast<int>(m_sections.size()); }
    virtual int GetObjectCount(int section) const;
    virtual CString GetObjectName(int object, int section) const;
    virtual int GetObjectType(const CString& name, int section) const;
    virtual int GetGridColumnCount(const CString& name, int section) const;
    virtual bool LoadFromString(const CString& text, int type);
    // Reads the whole open file as template text (UTF-8 when valid, else
    // Windows-1252).
    virtual bool LoadFromCFile(CFile& file, int type);
    // The shipped template `id` of the resources (templates/RG_REPORT/<id>.txt).
    virtual bool LoadFromResource(int id, int type);
    virtual bool LoadFromStringArray(const std::vector<CString>& lines, int type);
    // An empty path asks for the file with the open dialog.
    virtual bool LoadFromFileAs(const CString& path, int type);
    virtual CString GetLanguage() const { return m_language; }
    virtual void SetLanguage(const CString& code) { m_language = code; }
    virtual void SetLastError(const CString& text) { m_last_error = text; }
    virtual CContainerArray& GetContainers() { return m_sections; }

    CDrawObject* FindObject(const CString& name, int section) const;
    const CString& LastError() const { return m_last_error; }
    bool HasEmptyGrid(int section) const;

    bool CanAddSection(int type) const;
    bool AddSection(const std::vector<CString>& lines, int type);
    CContainer* GetSectionOfPage(int page) const;

private:
    std::vector<int> section_types() const;
    // The first grid of that name, searching every section in order.
    CDrawGrid* grille_nommee(const CString& name) const;
    static void SetGridFirstPage(CContainer& section, int page);

    CString m_doc_name;
    CContainerArray m_sections;
    CString m_language = u"ENU";
    CString m_last_error;
};
