// The preference dialog.
#include "PreferenceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "EntryField.h"
#include "TimeField.h"

// Edits the start-up, subtitle and scenario preferences, with the members holding the values and
// the controls showing them. showEvent copies the members into the controls, and accept copies the
// two flags back. The durations take another route: each change reported by a time field goes
// through ListenToMessage straight into its member, so accept does not read those fields.
CPreferenceDialog::CPreferenceDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Preference"));
  auto* layout = new QVBoxLayout(this);

  auto* starting = new QGroupBox(QStringLiteral("Starting Up"), this);
  auto* startingLayout = new QVBoxLayout(starting);
  mOpenRecentButton = new QRadioButton(QStringLiteral("Open the most recent project"), starting);
  mOpenRecentButton->setObjectName(QString::number(kOpenRecentId));
  // Both radio buttons have the group box as parent, which makes them exclude each other without a
  // QButtonGroup.
  mOpenManagerButton = new QRadioButton(QStringLiteral("Open Project Manager"), starting);
  mOpenManagerButton->setObjectName(QString::number(kOpenManagerId));
  startingLayout->addWidget(mOpenRecentButton);
  startingLayout->addWidget(mOpenManagerButton);
  layout->addWidget(starting);

  auto* subtitle = new QGroupBox(QStringLiteral("Subtitle Editor"), this);
  auto* subtitleLayout = new QGridLayout(subtitle);
  subtitleLayout->addWidget(new QLabel(QStringLiteral("Default Duration"), subtitle), 0, 0, 1, 2);
  subtitleLayout->addWidget(new QLabel(QStringLiteral("NTSC"), subtitle), 1, 0);
  mNtscField = new CTimeField(subtitle);
  mNtscField->setObjectName(QString::number(kNtscFieldId));
  subtitleLayout->addWidget(mNtscField, 1, 1);
  subtitleLayout->addWidget(new QLabel(QStringLiteral("PAL"), subtitle), 2, 0);
  mPalField = new CTimeField(subtitle);
  mPalField->setObjectName(QString::number(kPalFieldId));
  subtitleLayout->addWidget(mPalField, 2, 1);
  layout->addWidget(subtitle);

  auto* scenario = new QGroupBox(QStringLiteral("Scenario Editor"), this);
  auto* scenarioLayout = new QVBoxLayout(scenario);
  mExpandBox = new QCheckBox(QStringLiteral("Expand PGC when created"), scenario);
  mExpandBox->setObjectName(QString::number(kExpandPgcId));
  scenarioLayout->addWidget(mExpandBox);
  layout->addWidget(scenario);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &CPreferenceDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CPreferenceDialog::reject);
  layout->addWidget(buttons);

  mNtscField->AddListener(this);
  mPalField->AddListener(this);
  mNtscField->SetTime(mNtscDuration);
  mPalField->SetTime(mPalDuration);
}

// Takes over the digits and sets the rate to 30, whatever rate the argument had. Two seconds and
// 10 frames at 25 are passed on as two seconds and 10 frames at 30, so the frame number is kept
// rather than the exact length.
void CPreferenceDialog::SetNtscSubtitleDuration(const CTimecode& duration) {
  mNtscDuration.SetTime(duration.GetHour(), duration.GetMinute(), duration.GetSecond(), duration.GetFrame(),
                        30.0);
  mNtscField->SetTime(mNtscDuration);
}

// The same with the rate fixed at 25.
void CPreferenceDialog::SetPalSubtitleDuration(const CTimecode& duration) {
  mPalDuration.SetTime(duration.GetHour(), duration.GetMinute(), duration.GetSecond(), duration.GetFrame(),
                       25.0);
  mPalField->SetTime(mPalDuration);
}

bool CPreferenceDialog::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMsgFieldChanged) return false;
  // The parameter is a bare address, so it is compared with the field converted to
  // CMaskedEntryField; a pointer to a base class can differ from one to the whole object.
  const bool ntsc = parameter == static_cast<CMaskedEntryField*>(mNtscField);
  if (!ntsc && parameter != static_cast<CMaskedEntryField*>(mPalField)) return false;
  CTimeField* field = ntsc ? mNtscField : mPalField;
  // A reference, so that SetTime below changes the member itself.
  CTimecode& duration = ntsc ? mNtscDuration : mPalDuration;
  const CTimecode typed = field->GetTime();
  duration.SetTime(typed.GetHour(), typed.GetMinute(), typed.GetSecond(), typed.GetFrame(),
                   ntsc ? 30.0 : 25.0);
  field->SetTimeSelf(duration);
  return true;
}

void CPreferenceDialog::showEvent(QShowEvent* event) {
  mOpenRecentButton->setChecked(mOpenRecent);
  // Both calls are needed: a checked button in an exclusive group ignores setChecked(false), so
  // when mOpenRecent is false it is checking the second button that clears the first.
  mOpenManagerButton->setChecked(!mOpenRecent);
  mExpandBox->setChecked(mExpandPGC);
  mNtscField->SetTime(mNtscDuration);
  mPalField->SetTime(mPalDuration);
  QDialog::showEvent(event);
}

// The flags change only here, so after Cancel they keep their values and the next showEvent puts
// the controls back.
void CPreferenceDialog::accept() {
  mOpenRecent = mOpenRecentButton->isChecked();
  mExpandPGC = mExpandBox->isChecked();
  QDialog::accept();
}
