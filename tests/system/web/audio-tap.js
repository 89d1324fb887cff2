// SPDX-License-Identifier: MIT
// Loaded into the page before the program: every connection to an audio context's output goes
// through an AnalyserNode, whose loudest RMS and strongest frequency since the page started are
// kept in window.eapproxHeard.
(() => {
  const connect = AudioNode.prototype.connect;
  window.eapproxHeard = { rms: 0, frequency: 0, at: 0, contexts: 0 };
  AudioNode.prototype.connect = function (destination, ...rest) {
    if (!(destination instanceof AudioDestinationNode))
      return connect.call(this, destination, ...rest);
    const context = destination.context;
    if (!context.eapproxAnalyser) {
      const analyser = context.createAnalyser();
      analyser.fftSize = 2048;
      connect.call(analyser, destination);
      context.eapproxAnalyser = analyser;
      window.eapproxHeard.contexts += 1;
      const samples = new Float32Array(analyser.fftSize);
      const spectrum = new Float32Array(analyser.frequencyBinCount);
      setInterval(() => {
        analyser.getFloatTimeDomainData(samples);
        const rms = Math.sqrt(samples.reduce((sum, s) => sum + s * s, 0) / samples.length);
        if (rms > window.eapproxHeard.rms) {
          analyser.getFloatFrequencyData(spectrum);
          const peak = spectrum.indexOf(Math.max(...spectrum));
          Object.assign(window.eapproxHeard, { rms, frequency: peak * context.sampleRate / analyser.fftSize,
                                              at: performance.now() });
        }
      }, 10);
    }
    return connect.call(this, context.eapproxAnalyser, ...rest);
  };
})();
