#pragma once
// The program's one luminance-profile window, held by the application.

class CDialogGrapheLum;

// The open window; null when none is open or the open one was closed by OK
// or Cancel (it then goes by itself after its event).
CDialogGrapheLum* profil_luminosite_ouvert();
