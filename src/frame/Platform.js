// The browser's side of frame/Platform: emscripten's SDL keeps each surface
// in a canvas. Its blit reads the whole destination canvas back into memory
// after every blit onto an off-screen surface, and does not shift the source
// where the destination's clip rectangle cuts a blit short; its SDL_SetAlpha
// leaves the C flags as they were. The game never reads an off-screen
// surface's pixels in the browser, so these blit and set the alpha as SDL 1.2
// does on the desktop, without the read-back.
mergeInto(LibraryManager.library, {
  // The page's canvas is drawn as the game draws; a flip only counts.
  $tarvelinFlips: 0,
  tarvelin_flips__deps: ['$tarvelinFlips'],
  tarvelin_flips: function() {
    return tarvelinFlips;
  },
  SDL_Flip__deps: ['$tarvelinFlips'],
  SDL_Flip: function(surf) {
    tarvelinFlips = (tarvelinFlips + 1) | 0;
    return 0;
  },

  tarvelin_surface_alpha: function(surf) {
    var data = SDL.surfaces[surf];
    return data ? data.alpha : 255;
  },

  SDL_SetAlpha: function(surf, flag, alpha) {
    var data = SDL.surfaces[surf];
    var flags = {{{ makeGetValue('surf', C_STRUCTS.SDL_Surface.flags, 'i32') }}};
    if (flag & 0x00010000 /* SDL_SRCALPHA */) {
      flags |= 0x00010000;
      data.alpha = alpha & 0xff;
    } else {
      flags &= ~0x00010000;
      data.alpha = 255;
    }
    {{{ makeSetValue('surf', C_STRUCTS.SDL_Surface.flags, 'flags', 'i32') }}};
    return 0;
  },

  // SDL 1.2's clipping: the source area is cut to the source, the result to
  // the destination's clip rectangle, and the source corner moves by what
  // was cut from the left and the top. The destination rectangle, when
  // given, receives the area drawn.
  tarvelin_blit__deps: ['$SDL'],
  tarvelin_blit: function(src, srcrect, dst, dstrect) {
    var s = SDL.surfaces[src], d = SDL.surfaces[dst];
    var sx = 0, sy = 0, w = s.width, h = s.height, dx = 0, dy = 0;
    if (srcrect) {
      var r = SDL.loadRect(srcrect);
      sx = r.x; sy = r.y; w = r.w; h = r.h;
    }
    if (dstrect) {
      var t = SDL.loadRect(dstrect);
      dx = t.x; dy = t.y;
    }
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (sx + w > s.width) w = s.width - sx;
    if (sy + h > s.height) h = s.height - sy;
    var c = d.clipRect || { x: 0, y: 0, w: d.width, h: d.height };
    if (dx < c.x) { w -= c.x - dx; sx += c.x - dx; dx = c.x; }
    if (dy < c.y) { h -= c.y - dy; sy += c.y - dy; dy = c.y; }
    if (dx + w > c.x + c.w) w = c.x + c.w - dx;
    if (dy + h > c.y + c.h) h = c.y + c.h - dy;
    if (w <= 0 || h <= 0) {
      if (dstrect) SDL.updateRect(dstrect, { x: dx, y: dy, w: 0, h: 0 });
      return 0;
    }
    var ctx = d.ctx, old = ctx.globalAlpha;
    ctx.globalAlpha = s.alpha / 255;
    ctx.drawImage(s.canvas, sx, sy, w, h, dx, dy, w, h);
    ctx.globalAlpha = old;
    if (dstrect) SDL.updateRect(dstrect, { x: dx, y: dy, w: w, h: h });
    return 0;
  },

  SDL_UpperBlit__deps: ['tarvelin_blit'],
  SDL_UpperBlit: function(src, srcrect, dst, dstrect) {
    return _tarvelin_blit(src, srcrect, dst, dstrect);
  },

  SDL_BlitSurface__deps: ['tarvelin_blit'],
  SDL_BlitSurface: function(src, srcrect, dst, dstrect) {
    return _tarvelin_blit(src, srcrect, dst, dstrect);
  },
});
