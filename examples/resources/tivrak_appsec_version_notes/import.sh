# Version notes are imported by the configuration's ID: `CONFIG_ID`.
terraform import tivrak_appsec_version_notes.example 12345
