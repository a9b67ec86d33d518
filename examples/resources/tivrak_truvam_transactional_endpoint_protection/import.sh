# The transactional endpoint protection settings are imported by their security configuration:
# `CONFIG_ID`.
terraform import tivrak_truvam_transactional_endpoint_protection.example 43253
