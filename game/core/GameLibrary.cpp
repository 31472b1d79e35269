// The game library is built from its subsystems; this unit keeps it non-empty.
