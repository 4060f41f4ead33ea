#pragma once
// The game's own sprites: explosions, bonus box and shield.

class TForm1;

// Creates the explosion, bonus and shield sprites when the display is ready.
void CreateEffectSprites(TForm1& form);
