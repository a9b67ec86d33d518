# A reputation profile is imported by the configuration's ID and the profile's ID:
# `CONFIG_ID:REPUTATION_PROFILE_ID`.
terraform import tivrak_appsec_reputation_profile.example 12345:2506501
