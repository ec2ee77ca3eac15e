#pragma once
// The confirmation a signature asks for: with fewer than two accounts the
// question "finalize your choices?", otherwise the logged-in user's
// password in the login dialog's signature form. The report view's review
// buttons and the record dialog's ask the same.

class HoteCompteur;

// True when the user confirmed (Yes, or a good password).
bool confirme_signature(HoteCompteur& hote);
