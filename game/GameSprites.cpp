#include "GameSprites.h"

#include "Form1.h"

void CreateEffectSprites(TForm1&)
{
    // The sprite engines and their sprites arrive with the sprite engine and the pictures.
}
