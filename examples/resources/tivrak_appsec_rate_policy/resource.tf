data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# Counts the POST requests each client address sends to the login page; a policy decides what is
# done above the thresholds with tivrak_appsec_rate_policy_action.
resource "tivrak_appsec_rate_policy" "example" {
  config_id = data.tivrak_appsec_configuration.example.config_id
  rate_policy = jsonencode({
    name                  = "Login attempts"
    description           = "Clients that post to the login page too often"
    type                  = "WAF"
    matchType             = "path"
    averageThreshold      = 5
    burstThreshold        = 8
    clientIdentifiers     = ["ip"]
    requestType           = "ClientRequest"
    sameActionOnIpv6      = true
    useXForwardForHeaders = false
    pathMatchType         = "Custom"
    pathUriPositiveMatch  = true
    path = {
      positiveMatch = true
      values        = ["/login"]
    }
    additionalMatchOptions = [
      {
        type          = "RequestMethodCondition"
        positiveMatch = true
        values        = ["POST"]
      },
    ]
  })
}
