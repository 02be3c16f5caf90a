// In-page probe shared by the graph benchmarks: clicks "Open graph" and resolves with the
// milliseconds until the first drawn frame. It is passed to the page as a function (playwright's
// evaluate) or as source text (WebDriver's execute), so it must not close over anything here.
//
// The 2D canvas is read back until it shows lit pixels. The 3D view draws on every animation
// frame once its canvas is in the page, so its first frame is the one after the canvas appears
// (reading a WebGL buffer back each frame under software GL loses the page).
export function openUntilDrawn() {
  let seen3d = false;
  const drawn = () => {
    if (document.querySelector('.forceGraph3dMount canvas')) {
      if (seen3d) return true;
      seen3d = true;
      return false;
    }
    const flat = document.querySelector('.canvasGraphNetwork canvas');
    if (!flat || flat.width <= 1) return false;
    const pixels = flat.getContext('2d').getImageData(0, 0, flat.width, flat.height).data;
    for (let i = 0; i < pixels.length; i += 4 * 97) if (pixels[i + 3] > 0 && (pixels[i] > 60 || pixels[i + 1] > 60)) return true;
    return false;
  };
  return new Promise((resolve) => {
    const start = performance.now();
    document.querySelector('.graphOpenButton').click();
    const frame = () => (drawn() ? resolve(performance.now() - start) : requestAnimationFrame(frame));
    requestAnimationFrame(frame);
  });
}
