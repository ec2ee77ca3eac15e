#pragma once
// The program's resources (strings, dialogs, menus, pictures) are read
// before anything else: without them no text of the program can be shown.

// Loads the resources in force; when they cannot be read (a folder without
// read rights, a damaged or missing file), tells the user in plain English,
// with the folder and the cause, and answers false: the program then ends.
bool charge_ressources_demarrage();
