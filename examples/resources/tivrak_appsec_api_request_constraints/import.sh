# API request constraints are imported by the configuration's ID and the policy's ID, followed for
# one endpoint by a colon and the endpoint's ID: `CONFIG_ID:SECURITY_POLICY_ID[:API_ENDPOINT_ID]`.
terraform import tivrak_appsec_api_request_constraints.example 12345:shop_54321:624913
terraform import tivrak_appsec_api_request_constraints.example 12345:shop_54321
