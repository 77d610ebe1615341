ardour { ["type"] = "dsp", name = "Gyrelle Test Sine", category = "Utility", license = "MIT",
         author = "Gyrelle tests", description = [[A 1 kHz sine on both channels, for the timeline test]] }
function dsp_ioconfig () return { { audio_in = 2, audio_out = 2 } } end
local n = 0
local rate = 48000
function dsp_init (r) rate = r end
function dsp_run (ins, outs, n_samples)
  for c = 1, #outs do
    local a = outs[c]:array()
    for s = 1, n_samples do
      a[s] = 0.5 * math.sin(2 * math.pi * 1000 * (n + s - 1) / rate)
    end
  end
  n = n + n_samples
end
