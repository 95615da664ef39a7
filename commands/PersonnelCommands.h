#pragma once
// The personnel and castle commands of the player: moving and summoning
// generals, reward and punishment, recruiting ronin and merchant trade, the
// clan's marriages, adoptions, retirement and exiles, and the order phase
// after his turn. The program registers them once at start.

void RegisterPersonnelCommands();
