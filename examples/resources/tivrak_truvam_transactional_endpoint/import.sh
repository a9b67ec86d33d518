# A transactional endpoint is imported by its configuration, its security policy and its operation ID:
# `CONFIG_ID:SECURITY_POLICY_ID:OPERATION_ID`.
terraform import tivrak_truvam_transactional_endpoint.example 43253:shop_123456:e7c1f0d2-9a4b-4c3e-8f5d-2b6a1c9e7d40
