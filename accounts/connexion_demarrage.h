#pragma once
// The three ways the login dialog is opened: once at start-up, by the
// session idle timer, and to sign sample records.

#include "accounts/contexte_comptes.h"

// The start-up login, run once by the first settings view initialised. With
// two or more accounts: the login (the main window as parent), the forced
// password change when the password has expired or was never set, the
// policies and the session folder from the settings; a cancelled login or
// change sets m_echec_init and quits. Always: m_connexion_faite, the rights,
// a refresh of every view and the main frame's title.
void connexion_demarrage(ContexteComptes& ctx);

// Whether the start-up login must make this account choose a new password.
bool changement_mot_de_passe_du(const CString& utilisateur, const CString& date, int validite,
                                std::chrono::system_clock::time_point maintenant);

// What the session idle timer does when it expires: with two or more
// accounts, after the start-up login and unless a re-login is already open,
// traces the disconnection and asks for the login again; anything but a good
// login quits the program.
void expiration_session(ContexteComptes& ctx);

// The logged-in account was locked or deleted in the store: the login is
// asked again (with two or more accounts, after the start-up login, unless
// one is already open); anything but a good login quits the program.
void connexion_requise(ContexteComptes& ctx);
// (Re)starts the idle timer `id` with the period of the idle policy; stops it
// for "never". The application calls it at each keyboard or mouse message.
void arme_minuterie_inactivite(TimerService& minuteries, int id, ContexteComptes& ctx);

// The password of the logged-in user to sign records (two or more accounts):
// true after a good password, false when cancelled.
bool signature_par_connexion(ContexteComptes& ctx);
