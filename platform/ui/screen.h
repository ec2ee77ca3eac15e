#pragma once
// The height of the main screen in pixels, what the windows size
// themselves by (768 when no screen is known).

int primary_screen_height();
// Its width (1024 when no screen is known).
int primary_screen_width();
