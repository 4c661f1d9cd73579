// The SDL2 window (filled in by the window front-end work).
