#pragma once
// The colony counter's parameter-set notifications of the run: every open
// counter document's settings view kept in step with the list, and the
// run's parameter-set editor, opened by the settings forms.

class CZentApp;

// Installs them for this application (replacing those of an earlier run);
// the removal forgets them and closes an open editor.
void installe_notifications_compteur(CZentApp& app);
void retire_notifications_compteur();
