// The voice editor's player and recorder: "Open Wave", "Open Phrase", "Save"
// and "Clear" of the player box, and the two phrase operations that use the
// player ("Insert From Player" makes its phrase here, "Extract To Player").
#include "common/voice/VoiceText.h"
#include "common/voice/Wave.h"
#include "platform/core/Prompt.h"
#include "vesk/editors/Voiceeditor.h"

namespace {

constexpr const char* kPlayerPhraseFilter = "Voice Phrase files (*.phr)|*.phr";


}  // namespace

void TVoiceEditForm::SetRecordFormat() { Player->SetRecordFormat(voice::kSampleRate); }

bool TVoiceEditForm::OpenInPlayer(const std::string& wavePath) {
  std::vector<int16_t> samples;
  if (!voice::ReadWaveSamples(wavePath, samples)) {
    voice::ErrorBox("Error opening " + voice::FileNamePart(wavePath));
    return false;
  }
  Player->Open(std::move(samples), voice::kSampleRate, voice::FileNamePart(wavePath));
  PlayerOpen = true;
  return true;
}

bool TVoiceEditForm::PlayerToPhrase(const std::string& phrasePath, const std::string& wavePath) {
  Player->Stop();
  const std::string name = PlayerNameEdit->Text();
  if (!voice::WriteWaveFile(wavePath, Player->Samples())) {
    voice::ErrorBox("Error opening " + voice::FileNamePart(wavePath));
    return false;
  }
  return voice::WaveToPhrase(phrasePath, wavePath, name);
}

void TVoiceEditForm::ImportWaveFileClick(vcl::TObject*) {
  {
    FileButtonsOff off(*this);
    std::string path;
    if (!ChooseFile(platform::FileDialogKind::Open, "Wave files (*.wav)|*.wav", "wav", VoicePhraseDir, "", path)) return;
    VoicePhraseDir = voice::FolderPart(path);
    const std::optional<std::string> wave = voice::AcceptWaveFile(path);
    if (!wave) return;
    PlayerFile = *wave;
    if (PlayerOpen) {
      Player->CloseDevice();
      PlayerOpen = false;
    }
    PlayerFileText->SetCaption(voice::FileNamePart(*wave));
    PlayerNameEdit->SetText("");
    OpenInPlayer(*wave);
  }
  UpdateActions();
}

void TVoiceEditForm::OpenRecorderPhraseClick(vcl::TObject*) {
  {
    FileButtonsOff off(*this);
    std::string path;
    if (!ChooseFile(platform::FileDialogKind::Open, kPlayerPhraseFilter, "phr", VoicePhraseDir, "", path)) return;
    VoicePhraseDir = voice::FolderPart(path);
    PlayerFile = path;
    if (PlayerOpen) {
      Player->CloseDevice();
      PlayerOpen = false;
    }
    const std::string wave = WorkFile("pcm.wav");
    const std::optional<std::string> name = voice::PhraseToWave(wave, path);
    if (!name) return;
    PlayerFileText->SetCaption(voice::FileNamePart(path));
    PlayerNameEdit->SetText(*name);
    OpenInPlayer(wave);
  }
  UpdateActions();
}

void TVoiceEditForm::SaveRecorderPhraseClick(vcl::TObject*) {
  {
    FileButtonsOff off(*this);
    std::string proposed;
    const std::string file = PlayerFileText->Caption();
    if (!file.empty()) {
      const size_t dot = file.find_last_of('.');
      proposed = (dot == std::string::npos ? file : file.substr(0, dot)) + ".phr";
    } else if (!PlayerNameEdit->Text().empty()) {
      proposed = PlayerNameEdit->Text() + ".phr";
    }
    std::string path;
    if (!ChooseFile(platform::FileDialogKind::Save, kPlayerPhraseFilter, "phr", VoicePhraseDir, proposed, path)) return;
    VoicePhraseDir = voice::FolderPart(path);
    if (PlayerToPhrase(path, WorkFile("PCM.tmp"))) PlayerFileText->SetCaption(voice::FileNamePart(path));
  }
  UpdateActions();
}

void TVoiceEditForm::ClearRecorderPhraseClick(vcl::TObject*) {
  Player->CloseDevice();
  PlayerOpen = false;
  Player->NewRecording();
  SetRecordFormat();
  PlayerNameEdit->SetText("");
  PlayerFileText->SetCaption("");
}

void TVoiceEditForm::SendToPlayerClick(vcl::TObject*) {
  if (Entries[SelectedEntry].BlockCount == 0) {
    voice::ErrorBox("There is no phrase for this location");
    return;
  }
  {
    FileButtonsOff off(*this);
    if (!ExtractPhrase(true)) return;
    if (PlayerOpen) {
      Player->CloseDevice();
      PlayerOpen = false;
    }
    const std::string wave = WorkFile("pcm.wav");
    const std::optional<std::string> name = voice::PhraseToWave(wave, WorkFile("ULAW.tmp"));
    if (!name) return;
    PlayerFileText->SetCaption("Extracted from message file.");
    PlayerNameEdit->SetText(*name);
    OpenInPlayer(wave);
  }
  UpdateActions();
}
