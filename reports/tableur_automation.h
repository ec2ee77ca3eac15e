#pragma once
// The spreadsheet application the exports drive through AutoWrap, on the
// program's own workbook. Members, by object:
//   application  "Visible" (put), "Workbooks" (get), "ActiveSheet" (get)
//   workbooks    "Add" (get or method): a new workbook, which becomes active
//   sheet        "Range" (get or method, one address such as "A1:E10")
//   range        "Value" (put: one value for every cell, or a two-dimensional
//                array laid from the range's first cell), "NumberFormat" (put)
// Values: empty, text, 4-byte integer, single and double floats, date and the
// array of these. An unknown name gives DISP_E_UNKNOWNNAME; a wrong count or
// type DISP_E_BADPARAMCOUNT or DISP_E_TYPEMISMATCH.
//
// When the application is released after "Visible" was set and workbooks
// were added, each workbook is written with its line in `trace`'s trail and
// opened with the desktop's spreadsheet application
// (reports/publication_classeur.h), where the user saves it.

#include "reports/automation.h"
#include "reports/publication_classeur.h"

// Creates the application; REGDB_E_CLASSNOTREG, before anything is written,
// when the desktop has no spreadsheet application, E_FAIL when the private
// folder cannot be used (already reported).
HRESULT cree_application_tableur(IDispatch** application, const TraceExport& trace);
