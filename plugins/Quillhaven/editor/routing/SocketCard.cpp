#include "SocketCard.h"

SocketCard::SocketCard (MoonforgeEditor& e, MoonforgeProcessor& p, CableLayer& l) : editor (e), processor (p), layer (l) {}
