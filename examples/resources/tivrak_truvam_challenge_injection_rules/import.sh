# The challenge injection rules are imported by their security configuration: `CONFIG_ID`.
terraform import tivrak_truvam_challenge_injection_rules.example 43253
