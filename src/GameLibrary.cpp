// Keeps the game library non-empty while subsystems are being filled in.
