// The size a screen's picture is shown at, for the page (bundled into
// torvanel.js) and a device's page (its own file): the largest whole
// multiple of the picture in device pixels that fits, so that every pixel
// of the picture is the same square of the screen's; smaller than the
// picture, scaled down and smoothed.
'use strict';

var TorvanelFit = (function () {
  // The picture w0 x h0 in a box of availW x availH CSS pixels at `dpr`
  // device pixels each: its CSS size, and whether it is a whole scale.
  function fit(w0, h0, availW, availH, dpr) {
    const k = Math.floor(Math.min(availW * dpr / w0, availH * dpr / h0));
    if (k >= 1) return { width: w0 * k / dpr, height: h0 * k / dpr, whole: true };
    const s = Math.min(availW / w0, Math.max(availH, 200) / h0);
    return { width: Math.floor(w0 * s), height: Math.floor(h0 * s), whole: false };
  }

  // Sizes `canvas` so.
  function apply(canvas, w0, h0, availW, availH) {
    const size = fit(w0, h0, availW, availH, window.devicePixelRatio || 1);
    canvas.style.width = size.width + 'px';
    canvas.style.height = size.height + 'px';
    canvas.style.imageRendering = size.whole ? 'pixelated' : 'auto';
    return size;
  }

  return { fit, apply };
})();
