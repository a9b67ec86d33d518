# A behavioral DDoS profile is imported by the configuration's ID and the profile's ID:
# `CONFIG_ID:BEHAVIORAL_DDOS_PROFILE_ID`.
terraform import tivrak_appsec_behavioral_ddos_profile.example 12345:678
